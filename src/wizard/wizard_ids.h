// Control ids of the wizard's windows, for tests and accessibility tools.
#pragma once

namespace tandu {

constexpr int kWizardButtonNext = 301;
constexpr int kWizardButtonCancel = 302;
constexpr int kWizardButtonPrev = 303;
constexpr int kWizardButtonInstall = 304;
constexpr int kWizardButtonFinish = 305;
constexpr int kWizardPages = 306;

constexpr int kWelcomeTitle = 311;
constexpr int kWelcomeDescription = 312;
constexpr int kWelcomeTerms = 313;
constexpr int kWelcomePolicy = 314;

constexpr int kLocationHint = 321;
constexpr int kLocationLabel = 322;
constexpr int kLocationEdit = 323;
constexpr int kLocationBrowse = 324;
constexpr int kLocationSpaceRequired = 325;
constexpr int kLocationSpaceFree = 326;

constexpr int kProgressDownloadLabel = 331;
constexpr int kProgressDownloadBar = 332;
constexpr int kProgressInstallLabel = 333;
constexpr int kProgressInstallBar = 334;
constexpr int kProgressDetails = 335;
constexpr int kProgressMemo = 336;

constexpr int kFolderTree = 341;
constexpr int kFolderOK = 342;
constexpr int kFolderCancel = 343;
constexpr int kFolderCreate = 344;
constexpr int kFolderPlaces = 345;  // the places buttons take the ids from here on

}  // namespace tandu
