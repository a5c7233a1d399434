#include "CGribDoc.h"

#include <QFileDialog>

#include "App.h"
#include "GribDialogs.h"
#include "GribResources.h"
#include "MainFrame.h"

namespace grib_viewer {

namespace {
QWidget* MainWindow() {
    App* app = App::Get();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}
}  // namespace

CGribDoc::CGribDoc() {
    OnCommand(ID_FILE_SAVE, [this](int) {
        const std::string path = GetPathName().empty() ? AskSavePath() : GetPathName();
        if (!path.empty()) OnSaveDocument(path);
    });
    OnCommand(ID_FILE_SAVE_AS, [this](int) {
        const std::string path = AskSavePath();
        if (!path.empty()) OnSaveDocument(path);
    });
}

bool CGribDoc::OnNewDocument() {
    m_selected = nullptr;
    m_model = GribFileModel{};
    return Document::OnNewDocument();
}

bool CGribDoc::OnOpenDocument(const std::string& path) {
    m_selected = nullptr;
    if (!m_model.Open(path)) return false;
    return Document::OnOpenDocument(path);
}

bool CGribDoc::OnSaveDocument(const std::string& path) {
    DataTypeDialog dialog(MainWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    return m_model.Export(CgfFileName(path), dialog.Choice());
}

bool CGribDoc::SelectMessage() {
    const std::vector<int> offered = m_model.SelectableMessages();
    std::vector<std::string> lines;
    for (int index : offered) lines.push_back(GribFileModel::SelectionLine(*m_model.Messages()[index]));
    SelectGribDialog dialog(lines, MainWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    const int choice = dialog.Choice();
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
    if (!GetPathName().empty())
        dialog.selectFile(QString::fromStdString(CgfFileName(GetPathName()).string()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace grib_viewer
