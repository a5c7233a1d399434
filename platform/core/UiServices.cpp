/*
 * Supplies the button lists behind each message box style, the defaults of the optional UiServices
 * requests, and a console fallback that is in use until SetUi installs other services. Ui() reads
 * an atomic pointer, so any thread sees whichever services were installed last. The fallback
 * prints each message to standard error and answers with the box's default button, and its keypad
 * always reports a cancel.
 */
#include "UiServices.h"

#include <atomic>
#include <cstdio>

#include "CNumbers.h"
#include "StringTable.h"

const int* MessageBoxButtons(unsigned style) {
    static const int kOk[] = {IDOK, 0};
    static const int kOkCancel[] = {IDOK, IDCANCEL, 0};
    static const int kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE, 0};
    static const int kYesNoCancel[] = {IDYES, IDNO, IDCANCEL, 0};
    static const int kYesNo[] = {IDYES, IDNO, 0};
    static const int kRetryCancel[] = {IDRETRY, IDCANCEL, 0};
    // Only the low four bits pick the buttons. Icon and default-button bits are ignored here, and
    // an unknown value falls back to OK alone.
    switch (style & 0xF) {
        case MB_OKCANCEL: return kOkCancel;
        case MB_ABORTRETRYIGNORE: return kAbortRetryIgnore;
        case MB_YESNOCANCEL: return kYesNoCancel;
        case MB_YESNO: return kYesNo;
        case MB_RETRYCANCEL: return kRetryCancel;
        default: return kOk;
    }
}

int DefaultAnswer(unsigned style) {
    const int* buttons = MessageBoxButtons(style);
    // MB_DEFBUTTON2 on a one-button style keeps the first button: MB_OK | MB_DEFBUTTON2 answers
    // IDOK, since kOk[1] is the closing 0.
    if ((style & MB_DEFBUTTON2) != 0 && buttons[1] != 0) return buttons[1];
    return buttons[0];
}

void UiServices::PostMessage(const std::string& text, unsigned style, const std::string& caption) {
    MessageBox(text, style, caption);
}

// The longitude flag is dropped and the keypad starts with an empty text.
std::optional<std::string> UiServices::AskCoordinate(const std::string& prompt, bool) {
    return AskNumber(prompt, {});
}

void UiServices::BeginProgress(const std::string&, int) {}
void UiServices::SetProgress(int) {}
void UiServices::EndProgress() {}

namespace {

class ConsoleUi : public UiServices {
public:
    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override {
        CFprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ",
                 text.c_str());
        return DefaultAnswer(style);
    }
    std::optional<std::string> AskNumber(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

ConsoleUi g_consoleUi;
std::atomic<UiServices*> g_ui{&g_consoleUi};

}  // namespace

UiServices& Ui() { return *g_ui.load(); }
// Storing the fallback in place of nullptr means Ui() never dereferences a null pointer.
void SetUi(UiServices* ui) { g_ui.store(ui != nullptr ? ui : &g_consoleUi); }

int MessageBoxId(int stringId, unsigned style) { return Ui().MessageBox(LoadString(stringId), style); }
