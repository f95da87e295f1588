// SaveLocation: the folder that keeps the game's data file, chosen once a run.
//
// The game folder comes first, as the game always kept its file beside the executable (a build
// tree or an unpacked folder keeps working). When the game folder takes no new files (another
// user's folder), or is an installed copy's (marked by a "tessarock.installed" file beside the
// executable), the player's own folder takes over (Host::PlayerDataFolder), and
// until the first save there an earlier file in the game folder is read as the starting point.
// When neither takes files the player is told once, and the game plays on without saving.
//
// One copy writes a folder: the choice claims it through the host (Host::ClaimSaveFolder, a lock
// file "Tessarock.lock" beside the data file) before anything there is read, and while another
// copy holds it this one writes nothing there.
#pragma once

#include <string>

enum class SaveFolder {
  Game,    // beside the executable
  Player,  // the host's folder for the player's own files
  None,    // nowhere can be written: saves fail, reads come from the game folder
};

// The folder chosen for this run; the first call chooses it (the entry point makes it before the
// window, so the claim stands before the single-instance check). None while the host does not hold
// the folder's lock.
SaveFolder ChosenSaveFolder();

// Where the data file of that name is read from and written to (design form, backslashes). With
// SaveFolder::None there is nowhere to write: the write path is empty and no save is tried.
std::wstring SaveFileToRead(const wchar_t* fileName);
std::wstring SaveFileToWrite(const wchar_t* fileName);

// Forgets the choice and the game folder it was made in (ResetModulePathForTests): tests that change
// the device's folders or move the executable.
void ResetSaveLocationForTests();
