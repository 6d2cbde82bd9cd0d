// CKWApp: construction, the ports, the engine host, the suppression flags and the shared state's
// accessors. The other concerns live in the ckw_app_*.cpp files named in the header.
#include "app/ckw_app.h"

#include <QString>

#include <cassert>

#include "app/message_pump.h"
#include "platform/core/cp932.h"
#include "platform/core/profile.h"
#include "platform/ui/prompts.h"

namespace {

// The application object in force. The constructor asserts that none exists yet, and the
// destructor clears it only while it still points at the object being destroyed.
CKWApp* current = nullptr;

// Shared null ports. Each setter falls back to these when given null, so console(), windows() and
// macro() always have an object to return.
ConsolePort nullConsole;
WindowPort nullWindows;
MacroPort nullMacro;

}  // namespace

CKWApp* KWApp() {
    return current;
}

// All three ports start as the null ones. The engines are handed this object as their host or
// owner so that they can call back into it.
CKWApp::CKWApp() : console_(&nullConsole), windows_(&nullWindows), macro_(&nullMacro) {
    assert(current == nullptr && "one application object at a time");
    current = this;
    specialCaptions_ = {zbq::cp932::literal("ｴﾗｰ"), zbq::cp932::literal("ﾌﾞﾗﾝｸ")};
    search_.SetHost(this);
    create_.SetOwner(this);
}

// Detaches both engines first, so that nothing reaches this object through them once it is gone.
CKWApp::~CKWApp() {
    search_.SetHost(nullptr);
    create_.SetOwner(nullptr);
    if (current == this) current = nullptr;
}

// LogNote's lines held while there was no console are sent, in order, only once a port whose
// exists() is true is installed, and are then dropped. Installing null or a console that does not
// exist keeps them waiting.
void CKWApp::SetConsolePort(ConsolePort* port) {
    console_ = port ? port : &nullConsole;
    if (!console_->exists()) return;
    for (const MixedText& note : pendingNotes_)
        console_->LogNote(note);
    pendingNotes_.clear();
}
void CKWApp::SetWindowPort(WindowPort* port) {
    windows_ = port ? port : &nullWindows;
}
void CKWApp::SetMacroPort(MacroPort* port) {
    macro_ = port ? port : &nullMacro;
}

// Nothing is recorded while a macro plays, so replaying a macro does not record its own steps
// again.
void CKWApp::Record(const StepBuilder& step) {
    if (macro_->isRecording() && !macro_->isPlaying()) macro_->record(step.str());
}

void CKWApp::RecordReplacingLast(const StepBuilder& step, std::string_view lastPrefix) {
    if (macro_->isRecording() && !macro_->isPlaying())
        macro_->recordReplacingLast(step.str(), lastPrefix);
}

// Reads ZBQ.ini afresh on each call. With no program directory or an unreadable file, the result
// is kDefaultMemoryReadCsvSizeMb.
int CKWApp::memoryReadCsvSizeMb() {
    zbq::ProfileFile ini;
    if (programDir_.empty() || !zbq::ProfileFile::load(programDir_ + "/ZBQ.ini", ini))
        return kDefaultMemoryReadCsvSizeMb;
    return ini.getInt("MEMORY", "MemoryReadCsvSize", kDefaultMemoryReadCsvSizeMb);
}

// Keeps the flag's previous value so that nested guards unwind correctly. For example, the outer
// guard saves 0 and sets 1, the inner saves 1 and sets 1, the inner restores 1, and the outer
// restores 0.
CKWApp::SuppressGuard::SuppressGuard(CKWApp& app, Suppress flag)
    : app_(app), flag_(flag), previous_(app.flags_[static_cast<int>(flag)]) {
    app_.flags_[static_cast<int>(flag_)] = 1;
}

CKWApp::SuppressGuard::~SuppressGuard() {
    app_.flags_[static_cast<int>(flag_)] = previous_;
}

void CKWApp::SetViewer(std::int32_t enabled, std::string module, std::string argument) {
    viewerEnabled_ = enabled;
    viewerModule_ = std::move(module);
    viewerArgument_ = std::move(argument);
}

// Linear scan of the structure definition; the first item with that number wins.
std::string CKWApp::GetItemName(std::int32_t item) const {
    for (const CItemDef& def : structDef_.items)
        if (def.itemNo == item) return def.name;
    return {};
}

std::int32_t CKWApp::GetItemType(std::int32_t item) const {
    for (const CItemDef& def : structDef_.items)
        if (def.itemNo == item) return def.type;
    return -1;
}

void CKWApp::GetSetList(std::int32_t* nextSetNo, std::vector<SetRecord>* sets) const {
    if (nextSetNo) *nextSetNo = nextSetNo_;
    if (sets) *sets = sets_;
}

void CKWApp::SetSetList(std::int32_t nextSetNo, std::vector<SetRecord> sets) {
    nextSetNo_ = nextSetNo;
    sets_ = std::move(sets);
}

// Scans from the back, so when several sets share a number the last one added is returned.
SetRecord CKWApp::GetSetRecord(std::int32_t number) const {
    for (auto it = sets_.rbegin(); it != sets_.rend(); ++it)
        if (it->number == number) return *it;
    return {};
}

// The record is not put into sets_ here. The console's set tree inserts it and returns what it
// stored.
SetRecord CKWApp::AddSet(std::int32_t level, std::int32_t number, std::string text1,
                         std::string text2, std::string text3, KW_mapPtr map,
                         std::int32_t mapLength, std::int32_t recordCount) {
    SetRecord set{level,          number,    std::move(text1), std::move(text2), std::move(text3),
                  std::move(map), mapLength, recordCount};
    return console_->AddSet(set);
}

void CKWApp::AddResultSet(std::string_view caption, std::int32_t intersect) {
    console_->AddResultSet(MixedText::plainText(caption), intersect);
}

void CKWApp::AddResultSet(const MixedText& caption, std::int32_t intersect) {
    console_->AddResultSet(caption, intersect);
}

SearchCondition CKWApp::GetSearchCondition(std::int32_t index) const {
    // A negative or too large index returns a default-constructed condition.
    if (index < 0 || static_cast<std::size_t>(index) >= conditions_.size()) return {};
    return conditions_[static_cast<std::size_t>(index)];
}

void CKWApp::AddSearchCondition(const SearchCondition& condition) {
    conditions_.push_back(condition);
}

void CKWApp::RemoveSearchCondition(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= conditions_.size()) return;
    // Every item stays offered once: an item may carry several conditions.
    conditions_.erase(conditions_.begin() + index);
}

void CKWApp::SetSearchConditions(std::vector<SearchCondition> conditions) {
    conditions_ = std::move(conditions);
}

void CKWApp::SetCategoryList(std::vector<CategoryDefinition> categories) {
    categories_ = std::move(categories);
}

namespace {

// The text is converted using its explicit length, so the string_view needs no terminating null.
// The box's owner is the window port's main window.
zbq::ui::Answer show(const CKWApp& app, std::string_view utf8Text, zbq::ui::Icon icon,
                     zbq::ui::Buttons buttons) {
    return zbq::ui::prompts().message(
        app.windows().mainWindow(),
        QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())),
        QString::fromUtf8(CKWApp::kCaption), icon, buttons);
}

}  // namespace

void CKWApp::ShowError(std::string_view utf8Text) const {
    show(*this, utf8Text, zbq::ui::Icon::Exclamation, zbq::ui::Buttons::Ok);
}

void CKWApp::ShowInformation(std::string_view utf8Text) const {
    show(*this, utf8Text, zbq::ui::Icon::Information, zbq::ui::Buttons::Ok);
}

// Only a Yes answer gives true; any other answer the prompt returns counts as No.
bool CKWApp::AskYesNo(std::string_view utf8Text) const {
    return show(*this, utf8Text, zbq::ui::Icon::Question, zbq::ui::Buttons::YesNo) ==
           zbq::ui::Answer::Yes;
}
