/*
 * Helpers shared by the class-editing dialogs: an information box titled with the application's
 * caption, recording of a typed field as one macro step per focus visit, and checks that keep
 * class text on one line within a CP932 byte limit.
 */
#include "app/ckw_app.h"  // first: the engine's headers must precede Qt's keyword macros

#include "console/class_dialog_support.h"

#include <QString>

#include "platform/core/cp932.h"
#include "platform/ui/prompts.h"

void ShowClassFieldMessage(QWidget* owner, const char* text) {
    zbq::ui::prompts().message(owner, QString::fromUtf8(text), QString::fromUtf8(CKWApp::kCaption),
                               zbq::ui::Icon::Information);
}

void TypedFieldRecord::focusIn(const CKWApp& app, std::string_view text) {
    // Only remembers the text while recording and not playing. marked_ makes focusOut ignore a
    // visit that began outside a recording.
    if (!app.macro().isRecording() || app.macro().isPlaying()) return;
    kept_ = std::string(text);
    marked_ = true;
}

void TypedFieldRecord::focusOut(CKWApp& app, std::string_view text, const char* command) {
    if (!marked_) return;
    marked_ = false;
    // An unchanged text records nothing; marked_ is cleared first, so each visit records at most
    // once.
    if (text == kept_) return;
    app.Record(StepBuilder(command).textOrAsk(text, app.macro()));
}

bool FitsClassLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string HeldClassText(std::string_view text, std::string_view held, std::size_t limit) {
    // Text holding a line break is replaced by held; either is then cut to limit bytes.
    return std::string(zbq::cp932::cut(FitsClassLine(text) ? text : held, limit));
}
