/*
 * Connects a GribFileModel to the document framework. New and Open clear the selected message and
 * refill the model. Save and Save As get a path and export the model after a data-type question.
 * SelectMessage turns the model's selectable messages into dialog lines and remembers the one
 * chosen. m_selected points into the model's own messages, so each step that replaces or refills
 * the model clears it first.
 */
#include "CGribDoc.h"

#include <QFileDialog>
#include <filesystem>
#include <system_error>

#include "App.h"
#include "AtomicFile.h"
#include "GribDialogs.h"
#include "GribResources.h"
#include "MainFrame.h"

namespace grib_viewer {

namespace {
// The parent for the dialogs here; with no application it is null and the dialogs open as
// top-level windows.
QWidget* MainWindow() {
    App* app = App::Get();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}
}  // namespace

CGribDoc::CGribDoc() {
    OnCommand(ID_FILE_SAVE, [this](int) {
        // A document that has never been named asks for a path first. An empty path means the
        // dialog was cancelled, and then nothing is written.
        const std::string path = GetPathName().empty() ? AskSavePath() : GetPathName();
        if (!path.empty()) OnSaveDocument(path);
    });
    OnCommand(ID_FILE_SAVE_AS, [this](int) {
        const std::string path = AskSavePath();
        if (!path.empty()) OnSaveDocument(path);
    });
}

bool CGribDoc::OnNewDocument() {
    // Cleared before the model is replaced, so it never points into the messages being thrown
    // away.
    m_selected = nullptr;
    m_model = GribFileModel{};
    return Document::OnNewDocument();
}

bool CGribDoc::OnOpenDocument(const std::string& path) {
    // Cleared before Open refills the model, and it stays cleared even when Open fails.
    m_selected = nullptr;
    if (!m_model.Open(path)) return false;
    return Document::OnOpenDocument(path);
}

bool CGribDoc::OnSaveDocument(const std::string& path) {
    // The data type is asked on every save; cancelling it stops the save before any file name is
    // worked out.
    DataTypeDialog dialog(MainWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    const std::filesystem::path cgf = CgfFileName(path);
    std::string why;
    // The export goes to the .cgf name made from path, not to path itself.
    if (m_model.Export(cgf, dialog.Choice(), &why)) return true;
    // "Other data" exports nothing and gives no reason: the navigator chose that.
    if (!why.empty()) TellCannotWrite(cgf, why);
    return false;
}

bool CGribDoc::SelectMessage() {
    const std::vector<int> offered = m_model.SelectableMessages();
    std::vector<std::string> lines;
    // offered holds indexes into Messages(), so dialog line k stands for message offered[k].
    for (int index : offered) lines.push_back(GribFileModel::SelectionLine(*m_model.Messages()[index]));
    SelectGribDialog dialog(lines, MainWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    const int choice = dialog.Choice();
    // Choice() is -1 when no line was picked. For example, offered = {2, 5} and choice 1 selects
    // message 5.
    if (choice < 0 || choice >= static_cast<int>(offered.size())) return false;
    m_selected = m_model.Messages()[offered[choice]].get();
    return true;
}

std::string CGribDoc::AskSavePath() {
    QFileDialog dialog(MainWindow(), "Save As");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix("cgf");
    dialog.setNameFilters({"Grib Document (*.cgf)", "All files (*)"});
    if (!GetPathName().empty()) {
        // The file's own folder and name, whatever way it was reached ("..", a link).
        std::error_code error;
        // Resolves as much of the path as exists; on error the path is used as given.
        std::filesystem::path file = std::filesystem::weakly_canonical(GetPathName(), error);
        if (error) file = GetPathName();
        const std::filesystem::path offered = CgfFileName(file);
        dialog.setDirectory(QString::fromStdString(offered.parent_path().string()));
        dialog.selectFile(QString::fromStdString(offered.filename().string()));
    }
    // OK with no selected file counts as cancelled and returns "".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace grib_viewer
