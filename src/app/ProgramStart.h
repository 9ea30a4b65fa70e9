#pragma once

#include <QString>

#include <memory>

class DialogMain;
class SaveFailureNotice;

namespace platform {
class EndRequests;
class SingleInstanceLock;
} // namespace platform

// Checks that the per-user folder is the user's own (AppPaths::claimUserRoot) and creates
// its folders and an empty Macro.ini where they are missing; a folder that is not the
// user's, or an entry another user placed in it, is left as it is and told in the
// per-user folder's notice.
void PrepareUserFolders();

// Deletes the files of `folder` that are more than 7 whole days old; folders and links
// stay, and neither a folder that is a link (or lies beneath one) nor any of a per-user
// folder refused at start is cleaned at all.
void DeleteOldFiles(const QString& folder);

// Display settings that must be made before the application object exists.
void PrepareDisplay();

// Names the program and its installed version (Config.ini Option/Ver) on the
// application object; crash dumps carry both.
void SetProgramIdentity();

// Part of PrepareDisplay: the windowing system's GL integration is not loaded unless
// the environment already names one (QT_XCB_GL_INTEGRATION).
void LeaveGlIntegrationOut();

// The steps of program start that follow the creation of the application object:
// the update check, the single-instance claim and the top window.
class ProgramStart {
public:
    enum class Outcome {
        WindowShown,     // run the event loop
        UpdateInstalled, // a newer installer ran; end with 0
        OtherInstance,   // another instance runs; the notice was shown; end with 0
    };

    ProgramStart();
    ~ProgramStart();

    Outcome Start();
    DialogMain* Window() const { return window_.get(); }
    // The search of everything below the per-user folder for entries that are not used, which
    // Start() leaves until the window has painted (AppPaths::searchRefusedEntries): each one
    // is logged, and the folder's notice names them all.
    void SearchRefusedEntries();

private:
    std::unique_ptr<platform::SingleInstanceLock> lock_;
    std::unique_ptr<DialogMain> window_;
    SaveFailureNotice* notice_ = nullptr; // the window's child
    // Made after the window and gone before it: a request to end finds the window there.
    std::unique_ptr<platform::EndRequests> endRequests_;
};

// Whether the program reaches its own folder (AppPaths::unreachedAppDir); where it does not, it
// says so once in a notice naming the folder, and nothing else is done.
bool ProgramFolderReached(int argc, char* argv[]);

// The whole program: what main does.
int RunProgram(int argc, char* argv[]);
