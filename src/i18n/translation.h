// The translation table: every text the setup shows or writes into the details log, in thirteen
// groups. A table is filled on the main thread (constructor, Load) and is read-only once
// published; it owns its strings.
#pragma once

// Before the records: the field Installation.DeleteFile meets the macro DeleteFile of the
// platform's headers, so every user must see it the same way.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "i18n/languages.h"

namespace tandu {

// The refusals of an installation folder, one per cause: FolderNotWritable (made or written
// otherwise not), FolderOpenToOthers (other users could change or replace it), FolderNameTaken (a
// file holds its name), FolderReadOnly (its drive), FolderNoRights (the setup may not write),
// FolderLinked (a link on its path). InstallFailed tells that the installation did not complete,
// UpdateFailedKept that an update did not and the earlier installation was put back;
// AnotherSetupRunning that a second setup ends because one runs; InstallRunning is the reason
// shown while the installation holds off the session's end.
struct TDialogMessages {
  std::wstring ConfirmCancel, ConfirmCancelUN, CanNotUninstall, ErrorWithProcess, ConfirmTerminate, ConfirmRestartUN,
      ErrorTitle, InvalidInstallPath, NoSpace, FolderNotWritable, FolderOpenToOthers, FolderNameTaken, FolderReadOnly,
      FolderNoRights, FolderLinked, InstallFailed, UpdateFailedKept, AnotherSetupRunning, InstallRunning;
};
// NO and retry hold the keys "No" and "Retry".
struct TCommon {
  std::wstring OK, Cancel, Yes, NO, retry, ResultOK, ResultFailed;
};
struct TButtonCaptions {
  std::wstring Prev, Next, Install, Uninstall, Finish;
};
// CreateShortcut holds the key "CreateShortCut".
struct TInstallation {
  std::wstring InstallFile, RegisterDLL, UnRegisterDLL, OverwriteFile, ExtractFile, CreateShortcut, WriteToReg,
      CreateDir, DirNotFound, DeleteFile, DeleteFromReg, DeleteDir, CollectData, LaunchFile, ReplaceAtRestart;
};
struct TWelcomePageTranslation {
  std::wstring LabelPolicy, LabelTerms, LabelDescription, LabelTitle, LabelDescriptionUN, LabelTitleUN;
};
struct TLicencePageTranslation {
  std::wstring LabelLicence, CB_Agreed;
};
struct TComponentsPageTranslation {
  std::wstring RB_Custom, RB_Default;
};
struct TToolbarPageTranslation {
  std::wstring CB_InstallAll, CB_ChangeHomepage, CB_ChangeSearch;
};
struct TAddonPageTranslation {
  std::wstring CB_Addon1, CB_Addon2, CB_Addon3;
};
// DialogDesktop, DialogDocuments and DialogComputer caption the folder dialog's places;
// DialogNewFolder names the folder its Create button makes. SpaceRequired and SpaceAvailable lead
// the page's two space figures, written with the units SizeMB and SizeGB.
struct TLocationPageTranslation {
  std::wstring LabelLocationHint, LabelLocation, DialogTitle, DialogCreateButton, DialogDesktop, DialogDocuments,
      DialogComputer, DialogNewFolder, SpaceRequired, SpaceAvailable, SizeMB, SizeGB;
};
struct TReportPageTranslation {
  std::wstring LabelReport;
};
struct TProgressPageTranslation {
  std::wstring LabelProgressDownload, LabelProgressInstall, LabelProgressUnInstall, ButtonDetails;
};
struct TFinishPageTranslation {
  std::wstring CB_Finish, LabelFinish;
};

// Where Load takes its texts from.
class TranslationSource {
 public:
  virtual ~TranslationSource() = default;
  // The text of the key's element as written (no marker or macro processing), or nothing when
  // the group or key element is missing or empty. Throws XmlError when the source cannot be read.
  virtual std::optional<std::wstring> KeyText(const std::wstring& groupName, const std::wstring& keyName) const = 0;
};

class TPTranslationCommon {
 public:
  // AName is a language's built-in name; an unknown name gives lEnglish and "English.xml"
  // while Language() keeps AName. Never fails.
  explicit TPTranslationCommon(const std::wstring& ALanguage);
  explicit TPTranslationCommon(TLang ALang);
  virtual ~TPTranslationCommon() = default;
  TPTranslationCommon(const TPTranslationCommon&) = delete;
  TPTranslationCommon& operator=(const TPTranslationCommon&) = delete;

  // Fills every text with its default; nothing here.
  virtual void SetDefaults() {}

  // Refills the table from the defaults and then from a language file (AIsResource false) or
  // a language resource of the own executable. Always leaves a complete table. True for an
  // empty Path (defaults only) and for a file read to its end; false when it is missing or not
  // well-formed (defaults), or when reading its keys failed (keys read so far kept). Needs COM
  // on the calling thread or initialises it for the call.
  bool Load(const std::wstring& Path, bool AIsResource);
  // Writes the table as a language file ("English"/"en" as language, texts as held). False on
  // any failure.
  bool Save(const std::wstring& Path) const;
  // The key-reading step of Load: stores every text ASource has (markers turned into line
  // breaks, macros expanded) over the current texts; on an exception stops and answers false.
  bool ReadTexts(const TranslationSource& ASource);

  const std::wstring& Language() const { return FLanguage; }
  const std::wstring& LanguageFile() const { return FLanguageFile; }
  TLang Lang() const { return FLang; }

 private:
  std::wstring FLanguage;
  std::wstring FLanguageFile;
  TLang FLang;

 public:
  TDialogMessages DialogMessages;
  TCommon Common;
  TButtonCaptions ButtonCaptions;
  TInstallation Installation;
  TWelcomePageTranslation WelcomePageTranslation;
  TLicencePageTranslation LicencePageTranslation;
  TComponentsPageTranslation ComponentsPageTranslation;
  TToolbarPageTranslation ToolbarPageTranslation;
  TAddonPageTranslation AddonPageTranslation;
  TLocationPageTranslation LocationPageTranslation;
  TReportPageTranslation ReportPageTranslation;
  TProgressPageTranslation ProgressPageTranslation;
  TFinishPageTranslation FinishPageTranslation;
};

// The table with the built-in English texts as defaults ("$PROGNAME$" expanded, paragraphs
// joined by CR LF).
class TPTranslation : public TPTranslationCommon {
 public:
  explicit TPTranslation(const std::wstring& ALanguage);
  explicit TPTranslation(TLang ALang);
  void SetDefaults() override;
};

// The process-wide translation table: null until a run publishes one. Publish and free on the
// main thread while no other thread reads it; reading it afterwards needs no lock.
const TPTranslation* Translation();
// The published table, or the built-in English one while none is published: the one fallback
// of every reader that shows texts before (or without) the language choice.
const TPTranslation& TranslationOrEnglish();
void PublishTranslation(std::unique_ptr<TPTranslation> table);
// Clears the reference, then frees the table.
void FreeTranslation();

}  // namespace tandu
