// StepBuilder: the one way recorders write a step's fields; the macro port's default macro-file
// write.
#include "app/macro_port.h"

#include <charconv>

#include "platform/core/cp932.h"

StepBuilder& StepBuilder::number(std::int32_t value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    step_ += ',';
    step_.append(digits, end);
    ++fields_;
    return *this;
}

StepBuilder& StepBuilder::text(std::string_view value) {
    step_ += ",\"";
    for (char c : value) {
        if (c == '"') step_ += '"';
        step_ += c;
    }
    step_ += '"';
    ++fields_;
    return *this;
}

StepBuilder& StepBuilder::bare(std::string_view value) {
    // An empty last field would vanish, a comma would split it, and a leading quote would be
    // taken for a quoted field.
    if (value.empty() || value.find(',') != std::string_view::npos || value.front() == '"')
        return text(value);
    step_ += ',';
    step_ += value;
    ++fields_;
    return *this;
}

bool StepBuilder::ask(const MacroPort& macro, bool bareField) {
    if (!macro.asksAtPlay(command(), fields_ + 1)) return false;
    if (bareField)
        bare("???");
    else
        text("???");
    return true;
}

StepBuilder& StepBuilder::textOrAsk(std::string_view value, const MacroPort& macro) {
    if (macro.isVariable() && ask(macro)) return *this;
    return text(value);
}

StepBuilder& StepBuilder::bareOrAsk(std::string_view value, const MacroPort& macro) {
    if (macro.isVariable() && ask(macro, true)) return *this;
    return bare(value);
}

bool StepBuilder::pathOrAsk(std::string_view utf8Path, const MacroPort& macro, bool bareField) {
    if (macro.isVariable() && ask(macro, bareField)) return true;
    const std::optional<std::string> stored = zbq::cp932::pathToStored(utf8Path);
    if (!stored) return ask(macro, bareField);
    if (bareField)
        bare(*stored);
    else
        text(*stored);
    return true;
}

namespace {

// A port that writes its file in one go does so at the commit.
class WriteAtCommit final : public MacroFileWrite {
public:
    WriteAtCommit(MacroPort& port, std::string path) : port_(port), path_(std::move(path)) {}
    bool commit() override { return port_.WriteMacroFile(path_) != 0; }

private:
    MacroPort& port_;
    std::string path_;
};

}  // namespace

std::unique_ptr<MacroFileWrite> MacroPort::PrepareMacroFile(const std::string& path) {
    return std::make_unique<WriteAtCommit>(*this, path);
}
