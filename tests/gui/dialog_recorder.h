#pragma once

// Records every modal dialog the code under test opens and answers it without showing it.

#include <deque>
#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

struct RecordedDialog
{
    std::string kind;      // "message", "dir", "file" or "other"
    wxString title;        // the caption
    wxString message;      // message box text
    wxString extended;     // message box: the secondary text below it
    long style = 0;        // the message box's or the folder/file dialog's style
    void* owner = nullptr; // folder/file dialog: the native window it is transient for
    wxString startFolder;  // folder/file dialog: the folder it opens in
    wxString wildcard;     // file dialog: the filter list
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
        if (auto* msg = dynamic_cast<wxMessageDialog*>(dialog))
        {
            rec.kind = "message";
            rec.message = msg->GetMessage();
            rec.extended = msg->GetExtendedMessage();
            rec.style = msg->GetMessageDialogStyle();
            m_dialogs.push_back(rec);
            return wxID_OK;
        }
        if (auto* dir = dynamic_cast<wxDirDialog*>(dialog))
        {
            rec.kind = "dir";
            rec.title = dir->GetMessage();
            rec.style = dir->GetWindowStyleFlag();
            rec.owner = OwnerOf(dialog);
            rec.startFolder = StartFolderOf(dialog);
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
            rec.title = file->GetMessage();
            rec.style = file->GetWindowStyleFlag();
            rec.owner = OwnerOf(dialog);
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
            WaitForChosenPath(*file, path);
            return wxID_OK;
        }
        rec.kind = "other";
        m_dialogs.push_back(rec);
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

  private:
    // GTK's native dialogs keep their parent and start folder only in the GTK widgets.
    static void* OwnerOf(wxDialog* dialog)
    {
        return gtk_window_get_transient_for(GTK_WINDOW(dialog->GetHandle()));
    }
    // GTK's folder chooser takes its start folder over once the main loop has run a little;
    // give it a bounded number of turns.
    static wxString StartFolderOf(wxDialog* dialog)
    {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog->GetHandle());
        gchar* folder = gtk_file_chooser_get_current_folder(chooser);
        for (int turn = 0; !folder && turn < 400; ++turn)
        {
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(5000);
            folder = gtk_file_chooser_get_current_folder(chooser);
        }
        const wxString result = wxString::FromUTF8(folder ? folder : "");
        g_free(folder);
        return result;
    }

    // GTK's chooser selects a file given to it only once it has loaded the file's folder, and
    // GetPath() reads that selection; give it a bounded number of turns.
    static void WaitForChosenPath(const wxFileDialog& dialog, const wxString& path)
    {
        for (int turn = 0; dialog.GetPath() != path && turn < 400; ++turn)
        {
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(5000);
        }
    }

    std::vector<RecordedDialog> m_dialogs;
    std::deque<wxString> m_dirAnswers;
    std::deque<wxString> m_fileAnswers;
    std::function<void(wxFileDialog&)> m_inspectFile;
};
