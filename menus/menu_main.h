// MenuMain: the hub of the game, a column of buttons and switches over the menu background.
#pragma once

#include <array>
#include <cstdint>

#include "menus/layout_size.h"
#include "menus/save_notice.h"
#include "ui/button_mover.h"
#include "ui/screen.h"
#include "ui/screen_button.h"

class MenuManager;

class MenuMain : public Screen {
 public:
  // Cursor indices of the items, which are also their add (and drawing) order.
  enum Item : int32_t {
    ItemStart = 0,
    ItemContinue = 1,
    ItemToday = 2,
    ItemSoundEffects = 3,
    ItemMusic = 4,
    ItemHigh = 5,
    ItemHelp = 6,
    ItemExit = 7,
  };
  static constexpr int32_t kItemCount = 8;

  MenuMain();

  void LoadResources() override;
  // Showing and putting away both restage the movers and the layout and follow the sound switches.
  void SetActive(bool on) override;
  HRESULT OnFrame(CGapiSurface* target, uint32_t frameFlags) override;
  // While the save notice is up, taps reach no item: the lift takes the notice away.
  int32_t OnStylusDown(int32_t x, int32_t y) override;
  int32_t OnStylusUp(int32_t x, int32_t y) override;

  // The items' actions, shared by the stylus (signals) and the Smartphone cursor.
  void OnStart();
  void OnContinue();
  void OnToday();
  void OnSoundEffects();
  void OnMusic();
  void OnHigh();
  void OnHelp();
  void OnExit();

  // Staggers the slide-in and slide-out; the column has one row fewer without a suspended game.
  void ResetMovers();
  void Layout();

  LayoutSize layoutSize;
  ScreenButton startButton;
  ScreenButton continueButton;
  ScreenButton todayButton;
  ScreenSwitch soundEffectsSwitch;
  ScreenSwitch musicSwitch;
  ScreenButton highButton;
  ScreenButton helpButton;
  ScreenButton exitButton;
  std::array<ButtonMover, kItemCount> movers;
  // "CANNOT SAVE", once for each time the data file could not be kept.
  SaveNotice saveNotice;

 private:
  MenuManager& Manager() const;
  bool GameSaved() const;
  ScreenButton& ItemAt(int32_t index);
  void RunItem(int32_t index);
  void Highlight(int32_t index, bool on);
  void HandleSmartphoneKeys();
  // Takes a new notice from the data file; while one is up, any released key or lift ends it and
  // does nothing else.
  bool HandleSaveNotice();
};
