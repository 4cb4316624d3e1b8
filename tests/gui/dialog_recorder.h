#pragma once

// Records every modal dialog the code under test opens and answers it without showing it.

#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

struct RecordedDialog
{
    std::string kind; // "message", "dir", "file" or "other"
    wxString title;   // the caption
    wxString message; // message box text
    long style = 0;   // the message box's or the folder/file dialog's style
    wxWindow* parent = nullptr;
    wxString startFolder; // folder/file dialog: the folder it opens in
    wxString wildcard;    // file dialog: the filter list
};

class DialogRecorder : public wxModalDialogHook
{
  public:
    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }

    /// The folder dialog's next answer: OK with this path.
    void AnswerDirWith(const wxString& path) { m_dirAnswers.push_back(path); }
    /// The file dialog's next answer: OK with this full path.
    void AnswerFileWith(const wxString& path) { m_fileAnswers.push_back(path); }
    /// Runs `inspect` on each file dialog while it is modal, before it is answered.
    void InspectFileDialogs(std::function<void(wxFileDialog&)> inspect)
    {
        m_inspectFile = std::move(inspect);
    }

    const std::vector<RecordedDialog>& Dialogs() const { return m_dialogs; }
    void Clear() { m_dialogs.clear(); }

  protected:
    int Enter(wxDialog* dialog) override
    {
        RecordedDialog rec;
        rec.title = dialog->GetTitle();
        rec.parent = dialog->GetParent();
        if (auto* msg = dynamic_cast<wxMessageDialog*>(dialog))
        {
            rec.kind = "message";
            rec.message = msg->GetMessage();
            rec.style = msg->GetMessageDialogStyle();
            m_dialogs.push_back(rec);
            return wxID_OK;
        }
        if (auto* dir = dynamic_cast<wxDirDialog*>(dialog))
        {
            rec.kind = "dir";
            rec.style = dir->GetWindowStyleFlag();
            rec.startFolder = dir->GetPath();
            m_dialogs.push_back(rec);
            if (m_dirAnswers.empty())
                return wxID_CANCEL;
            const wxString path = m_dirAnswers.front();
            m_dirAnswers.pop_front();
            // GTK's GetPath() reads the native widget, which a hooked dialog never fills.
            dir->SetPath(path);
            dir->wxDirDialogBase::SetPath(path);
            return wxID_OK;
        }
        if (auto* file = dynamic_cast<wxFileDialog*>(dialog))
        {
            rec.kind = "file";
            rec.style = file->GetWindowStyleFlag();
            rec.startFolder = file->GetDirectory();
            rec.wildcard = file->GetWildcard();
            m_dialogs.push_back(rec);
            if (m_inspectFile)
                m_inspectFile(*file);
            if (m_fileAnswers.empty())
                return wxID_CANCEL;
            const wxString path = m_fileAnswers.front();
            m_fileAnswers.pop_front();
            file->SetPath(path);
            return wxID_OK;
        }
        rec.kind = "other";
        m_dialogs.push_back(rec);
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

  private:
    std::vector<RecordedDialog> m_dialogs;
    std::deque<wxString> m_dirAnswers;
    std::deque<wxString> m_fileAnswers;
    std::function<void(wxFileDialog&)> m_inspectFile;
};
