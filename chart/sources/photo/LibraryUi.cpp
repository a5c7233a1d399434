/*
 * A UiServices whose every method calls Ui() at the moment of the request and forwards its
 * arguments and result unchanged; it captures no services and holds no state of its own, so making
 * it needs nothing to be installed yet.
 */
#include "LibraryUi.h"

#include "UiServices.h"

namespace {

class ProgramUi final : public UiServices {
public:
    int MessageBox(const std::string& text, unsigned style, const std::string& caption) override {
        return Ui().MessageBox(text, style, caption);
    }
    void PostMessage(const std::string& text, unsigned style, const std::string& caption) override {
        Ui().PostMessage(text, style, caption);
    }
    std::optional<std::string> AskNumber(const std::string& prompt,
                                         const std::string& initial) override {
        return Ui().AskNumber(prompt, initial);
    }
    std::optional<std::string> AskCoordinate(const std::string& prompt, bool longitude) override {
        return Ui().AskCoordinate(prompt, longitude);
    }
    void BeginProgress(const std::string& title, int range) override {
        Ui().BeginProgress(title, range);
    }
    void SetProgress(int position) override { Ui().SetProgress(position); }
    void EndProgress() override { Ui().EndProgress(); }
};

}  // namespace

// The object is made on the first call, and each later call returns that same pointer.
UiServices* ProgramUiForLibraries() {
    // Never destroyed: a library may still ask for a box while the program shuts down.
    static ProgramUi* const ui = new ProgramUi;
    return ui;
}
