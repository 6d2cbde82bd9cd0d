/*
 * Keeps the rows in a vector searched linearly by the identity pointer, which stays set after the
 * window's QPointer has gone null, so a destroyed window's rows can still be found and removed.
 */
#include "console/window_list.h"

int WindowList::add(std::string title, std::string kind, std::int32_t image, QWidget* window) {
    if (const int listed = find(window); listed >= 0) {
        WindowRow& row = rows_[static_cast<std::size_t>(listed)];
        row.title = std::move(title);
        row.kind = std::move(kind);
        row.image = image;
        return listed;
    }
    // The window goes in twice: the guarded pointer for use, the raw one for comparison.
    rows_.push_back({std::move(title), std::move(kind), image, window, window});
    return rowCount() - 1;
}

int WindowList::find(const QObject* window) const {
    if (!window) return -1;
    for (int i = 0; i < rowCount(); ++i)
        if (rows_[static_cast<std::size_t>(i)].identity == window) return i;
    return -1;
}

int WindowList::retitle(const QObject* window, std::string title) {
    const int listed = find(window);
    if (listed >= 0) rows_[static_cast<std::size_t>(listed)].title = std::move(title);
    return listed;
}

std::vector<int> WindowList::remove(const QObject* window) {
    std::vector<int> removed;
    if (!window) return removed;
    // Walked from the end so an erase never shifts a row still to be checked, and the indexes come
    // out highest first.
    for (int i = rowCount() - 1; i >= 0; --i) {
        if (rows_[static_cast<std::size_t>(i)].identity != window) continue;
        rows_.erase(rows_.begin() + i);
        removed.push_back(i);
    }
    return removed;
}

QWidget* WindowList::windowAt(int row) const {
    return isRow(row) ? rows_[static_cast<std::size_t>(row)].window.data() : nullptr;
}

std::vector<QWidget*> WindowList::windows() const {
    std::vector<QWidget*> out;
    out.reserve(rows_.size());
    for (const WindowRow& r : rows_)
        out.push_back(r.window.data());
    return out;
}
