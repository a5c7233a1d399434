#pragma once
// One open GRIB file of the viewer: its model (messages, pairs, questions) and the message
// chosen for the table. Saving is the .cgf export of the wind or current pairs.

#include <string>

#include "Document.h"
#include "GribFileModel.h"

namespace grib_viewer {

class CGribDoc : public Document {
public:
    CGribDoc();

    /// An empty document: no messages.
    bool OnNewDocument() override;
    /// Reads the file; false only when it cannot be opened.
    bool OnOpenDocument(const std::string& path) override;
    /// Asks the data type, then writes the .cgf beside path (path's extension replaced by
    /// ".cgf"); false when the question is cancelled, the choice exports nothing or the file
    /// cannot be written (then the navigator is told which file and why).
    bool OnSaveDocument(const std::string& path) override;

    /// Offers the messages in the selection list; true when one was chosen (it becomes the
    /// selected message).
    bool SelectMessage();

    const GribFileModel& Model() const { return m_model; }
    GribFileModel& Model() { return m_model; }
    /// The message shown in table mode, or null.
    const GribMessage* Selected() const { return m_selected; }

private:
    /// "Save As...": a name for the export, "" when cancelled. Offers the open file's .cgf in
    /// the file's real folder.
    std::string AskSavePath();

    GribFileModel m_model;
    const GribMessage* m_selected = nullptr;
};

}  // namespace grib_viewer
