#include "i18n/translation_texts.h"

namespace tandu {

// One entry: group, key, the field holding it, its built-in English text.
#define TANDU_TEXT_KEY(group, key, field, text)                                                  \
  TextKey {                                                                                      \
    L"" #group, L"" #key, [](TPTranslationCommon& t) -> std::wstring& { return t.group.field; }, \
        [](const TPTranslationCommon& t) -> const std::wstring& { return t.group.field; }, text  \
  }

const std::array<TextKey, kTextKeyCount> TextKeys = {
    TANDU_TEXT_KEY(DialogMessages, ConfirmCancel, ConfirmCancel, L"Are You sure You want to cancel the installation?"),
    TANDU_TEXT_KEY(DialogMessages, ConfirmCancelUN, ConfirmCancelUN,
                   L"Are You sure You want to cancel the uninstallation?"),
    TANDU_TEXT_KEY(DialogMessages, CanNotUninstall, CanNotUninstall, L"Uninstallation cannot be processed."),
    TANDU_TEXT_KEY(DialogMessages, ErrorWithProcess, ErrorWithProcess,
                   L"There was an error during the process. It has not been finished successfuly"),
    TANDU_TEXT_KEY(
        DialogMessages, ConfirmTerminate, ConfirmTerminate,
        L"$PROGNAME$ is still running. Close it and click \"Retry\" to continue or click \"Cancel\" to abort process."),
    TANDU_TEXT_KEY(DialogMessages, ConfirmRestartUN, ConfirmRestartUN,
                   L"Your computer must be restarted in order to complete the uninstallation of $PROGNAME$. Do you "
                   L"want to reboot now?"),
    TANDU_TEXT_KEY(DialogMessages, ErrorTitle, ErrorTitle, L"Error"),
    TANDU_TEXT_KEY(DialogMessages, InvalidInstallPath, InvalidInstallPath,
                   L"$PROGNAME$ can be installed to a hard drive only."),
    TANDU_TEXT_KEY(DialogMessages, NoSpace, NoSpace, L"This drive does not have enough space for the installation."),
    TANDU_TEXT_KEY(DialogMessages, FolderNotWritable, FolderNotWritable,
                   L"$PROGNAME$ cannot be installed to this folder because it cannot be created or written to. Please "
                   L"choose another folder."),
    TANDU_TEXT_KEY(DialogMessages, FolderOpenToOthers, FolderOpenToOthers,
                   L"$PROGNAME$ cannot be installed to this folder because other users can change it or a folder that "
                   L"contains it. Please choose a folder that only administrators can change."),
    TANDU_TEXT_KEY(DialogMessages, FolderNameTaken, FolderNameTaken,
                   L"$PROGNAME$ cannot be installed to this folder because a file has its name or the name of a folder "
                   L"on its path. Please choose another folder."),
    TANDU_TEXT_KEY(DialogMessages, FolderReadOnly, FolderReadOnly,
                   L"$PROGNAME$ cannot be installed to this folder because its drive is read-only. Please choose a "
                   L"folder on another drive."),
    TANDU_TEXT_KEY(DialogMessages, FolderNoRights, FolderNoRights,
                   L"$PROGNAME$ cannot be installed to this folder because the setup is not allowed to write to it. "
                   L"Please choose another folder."),
    TANDU_TEXT_KEY(DialogMessages, FolderLinked, FolderLinked,
                   L"$PROGNAME$ cannot be installed to this folder because it or a folder on its path is a link to "
                   L"another place. Please choose a folder that is not reached through a link."),
    TANDU_TEXT_KEY(DialogMessages, InstallFailed, InstallFailed,
                   L"The installation of $PROGNAME$ has failed: some of its files could not be written. The details "
                   L"show what went wrong."),
    TANDU_TEXT_KEY(DialogMessages, UpdateFailedKept, UpdateFailedKept,
                   L"The update of $PROGNAME$ has failed, and the earlier installation has been kept as it was. The "
                   L"details show what went wrong."),
    TANDU_TEXT_KEY(DialogMessages, AnotherSetupRunning, AnotherSetupRunning,
                   L"Another setup of $PROGNAME$ is running. Please wait until it has finished, then start this setup "
                   L"again."),
    TANDU_TEXT_KEY(DialogMessages, InstallRunning, InstallRunning,
                   L"$PROGNAME$ is being installed. Please wait until the installation has finished."),
    TANDU_TEXT_KEY(Common, OK, OK, L"OK"),
    TANDU_TEXT_KEY(Common, Cancel, Cancel, L"Cancel"),
    TANDU_TEXT_KEY(Common, Yes, Yes, L"Yes"),
    TANDU_TEXT_KEY(Common, No, NO, L"No"),
    TANDU_TEXT_KEY(Common, Retry, retry, L"Retry"),
    TANDU_TEXT_KEY(Common, ResultOK, ResultOK, L"OK"),
    TANDU_TEXT_KEY(Common, ResultFailed, ResultFailed, L"failed"),
    TANDU_TEXT_KEY(ButtonCaptions, Prev, Prev, L"Prev"),
    TANDU_TEXT_KEY(ButtonCaptions, Next, Next, L"Next"),
    TANDU_TEXT_KEY(ButtonCaptions, Install, Install, L"Install"),
    TANDU_TEXT_KEY(ButtonCaptions, Uninstall, Uninstall, L"Uninstall"),
    TANDU_TEXT_KEY(ButtonCaptions, Finish, Finish, L"Finish"),
    TANDU_TEXT_KEY(Installation, InstallFile, InstallFile, L"Install file"),
    TANDU_TEXT_KEY(Installation, RegisterDLL, RegisterDLL, L"Register dll"),
    TANDU_TEXT_KEY(Installation, UnRegisterDLL, UnRegisterDLL, L"Unregister dll"),
    TANDU_TEXT_KEY(Installation, OverwriteFile, OverwriteFile, L"Overwriting existing file"),
    TANDU_TEXT_KEY(Installation, ExtractFile, ExtractFile, L"Copying file"),
    TANDU_TEXT_KEY(Installation, CreateShortCut, CreateShortcut, L"Creating shortcut"),
    TANDU_TEXT_KEY(Installation, WriteToReg, WriteToReg, L"Writing to registry"),
    TANDU_TEXT_KEY(Installation, CreateDir, CreateDir, L"Creating directory"),
    TANDU_TEXT_KEY(Installation, DirNotFound, DirNotFound, L"Directory not found"),
    TANDU_TEXT_KEY(Installation, DeleteFile, DeleteFile, L"Deleting file"),
    TANDU_TEXT_KEY(Installation, DeleteFromReg, DeleteFromReg, L"Removing from registry"),
    TANDU_TEXT_KEY(Installation, DeleteDir, DeleteDir, L"Deleting directory"),
    TANDU_TEXT_KEY(Installation, CollectData, CollectData, L"Collecting data"),
    TANDU_TEXT_KEY(Installation, LaunchFile, LaunchFile, L"Starting"),
    TANDU_TEXT_KEY(Installation, ReplaceAtRestart, ReplaceAtRestart, L"Replacing file at restart"),
    TANDU_TEXT_KEY(WelcomePageTranslation, LabelPolicy, LabelPolicy, L"Privacy Policy"),
    TANDU_TEXT_KEY(WelcomePageTranslation, LabelTerms, LabelTerms, L"Terms of Use"),
    TANDU_TEXT_KEY(
        WelcomePageTranslation, LabelDescription, LabelDescription,
        L"Tandu \u2014 is a cloud storage for file synchronization between computers, mobile devices and web.\r\n\r\n"
        L"Setup will guide you through the installation of $PROGNAME$.\r\n\r\n"
        L"It is recommended to close all other applications before starting Setup, in order to update "
        L"relevant system files without a need to reboot your computer.\r\n\r\n"
        L"Click Next to continue."),
    TANDU_TEXT_KEY(WelcomePageTranslation, LabelTitle, LabelTitle, L"Welcome to the $PROGNAME$ Setup"),
    TANDU_TEXT_KEY(WelcomePageTranslation, LabelDescriptionUN, LabelDescriptionUN,
                   L"Setup will guide you through the uninstallation of $PROGNAME$\r\n\r\n"
                   L"Before starting the uninstallation, make sure $PROGNAME$ is not running.\r\n\r\n"
                   L"Click Uninstall to continue."),
    TANDU_TEXT_KEY(WelcomePageTranslation, LabelTitleUN, LabelTitleUN, L"Welcome to the $PROGNAME$ Uninstall"),
    TANDU_TEXT_KEY(LicencePageTranslation, LabelLicence, LabelLicence,
                   L"By clicking Install, you agree to the End User License Agreement"),
    TANDU_TEXT_KEY(LicencePageTranslation, CB_Agreed, CB_Agreed, L"Agreed"),
    TANDU_TEXT_KEY(ComponentsPageTranslation, RB_Custom, RB_Custom, L"Custom Installation (Advanced)"),
    TANDU_TEXT_KEY(ComponentsPageTranslation, RB_Default, RB_Default, L"Default Installation (Recommended)"),
    TANDU_TEXT_KEY(ToolbarPageTranslation, CB_InstallAll, CB_InstallAll, L"Install toolbar"),
    TANDU_TEXT_KEY(ToolbarPageTranslation, CB_ChangeHomepage, CB_ChangeHomepage,
                   L"Set the toolbar web search as my homepage"),
    TANDU_TEXT_KEY(ToolbarPageTranslation, CB_ChangeSearch, CB_ChangeSearch,
                   L"Set the toolbar web search as my default search"),
    TANDU_TEXT_KEY(AddonPageTranslation, CB_Addon1, CB_Addon1, L"Install addon"),
    TANDU_TEXT_KEY(AddonPageTranslation, CB_Addon2, CB_Addon2, L"Set the addon web search as my homepage"),
    TANDU_TEXT_KEY(AddonPageTranslation, CB_Addon3, CB_Addon3, L"Set the addon web search as my default search"),
    TANDU_TEXT_KEY(LocationPageTranslation, LabelLocationHint, LabelLocationHint, L""),
    TANDU_TEXT_KEY(LocationPageTranslation, LabelLocation, LabelLocation,
                   L"To install $PROGNAME$ in a different folder, click on folder icon and select another folder."),
    TANDU_TEXT_KEY(LocationPageTranslation, DialogTitle, DialogTitle, L"Select the folder to install $PROGNAME$ in"),
    TANDU_TEXT_KEY(LocationPageTranslation, DialogCreateButton, DialogCreateButton, L"Create"),
    TANDU_TEXT_KEY(LocationPageTranslation, DialogDesktop, DialogDesktop, L"Desktop"),
    TANDU_TEXT_KEY(LocationPageTranslation, DialogDocuments, DialogDocuments, L"Documents"),
    TANDU_TEXT_KEY(LocationPageTranslation, DialogComputer, DialogComputer, L"Computer"),
    TANDU_TEXT_KEY(LocationPageTranslation, DialogNewFolder, DialogNewFolder, L"New folder"),
    TANDU_TEXT_KEY(LocationPageTranslation, SpaceRequired, SpaceRequired, L"Space required:"),
    TANDU_TEXT_KEY(LocationPageTranslation, SpaceAvailable, SpaceAvailable, L"Space available:"),
    TANDU_TEXT_KEY(LocationPageTranslation, SizeMB, SizeMB, L"MB"),
    TANDU_TEXT_KEY(LocationPageTranslation, SizeGB, SizeGB, L"GB"),
    TANDU_TEXT_KEY(ReportPageTranslation, LabelReport, LabelReport, L"Installation report"),
    TANDU_TEXT_KEY(ProgressPageTranslation, LabelProgressDownload, LabelProgressDownload, L"Download progress"),
    TANDU_TEXT_KEY(ProgressPageTranslation, LabelProgressInstall, LabelProgressInstall, L"Install progress"),
    TANDU_TEXT_KEY(ProgressPageTranslation, LabelProgressUnInstall, LabelProgressUnInstall, L"Uninstall progress"),
    TANDU_TEXT_KEY(ProgressPageTranslation, ButtonDetails, ButtonDetails, L"Details"),
    TANDU_TEXT_KEY(FinishPageTranslation, CB_Finish, CB_Finish, L"Launch $PROGNAME$"),
    TANDU_TEXT_KEY(FinishPageTranslation, LabelFinish, LabelFinish, L"Congratulations!"),
};

#undef TANDU_TEXT_KEY

}  // namespace tandu
