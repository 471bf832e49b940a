/*
 * Binds component names to their C++ classes in the ComponentRegistry, so that templates and
 * scenes can ask for a type by name. It creates no component itself: one call fills in the whole
 * list, and that call has to come before anything that looks these names up.
 */
#include "screens/screen_components.h"

#include "menus/btn_back_to_level.h"
#include "menus/btn_back_to_main.h"
#include "menus/btn_cheat.h"
#include "menus/btn_in_game.h"
#include "menus/btn_next_level.h"
#include "menus/btn_pause.h"
#include "menus/btn_replay.h"
#include "menus/btn_reset.h"
#include "menus/cheat_button.h"
#include "menus/mask_close.h"
#include "platform/core/component_registry.h"
#include "screens/btn_close_reward.h"
#include "screens/btn_show_reward.h"
#include "screens/count_money.h"
#include "screens/level_loading.h"
#include "screens/piece_card.h"
#include "screens/btn_hint.h"
#include "screens/btn_save_replay.h"
#include "screens/btn_watch_best.h"
#include "screens/lose_show.h"
#include "screens/replay_keeper.h"
#include "screens/round_hud.h"
#include "screens/win_show.h"
#include "screens/label_level.h"
#include "screens/label_result.h"
#include "screens/label_time.h"
#include "screens/new_record_stamp.h"
#include "screens/result_star.h"
#include "screens/safe_area_canvas.h"
#include "screens/scale_canvas.h"
#include "screens/set_canvas_scale.h"
#include "screens/star_win.h"
#include "screens/ui_lose.h"

// The string is what the data refers to, so the class in the angle brackets can be renamed without
// touching the data. If a string changes, templates and scenes that still hold the old one no
// longer match it. RewardedBreakOverlay needs no entry for its own use, since its Build adds it
// from code.
void RegisterScreenComponents() {
  // The round's looks.
  ComponentRegistry::Register<RoundHud>("RoundHud");
  ComponentRegistry::Register<WinShow>("WinShow");
  ComponentRegistry::Register<LoseShow>("LoseShow");
  ComponentRegistry::Register<LevelLoading>("LevelLoading");
  ComponentRegistry::Register<PieceCard>("PieceCard");
  // This component puts the world on exact frames while it lives, so placing it in another scene
  // changes that scene's timing too.
  ComponentRegistry::Register<ReplayKeeper>("ReplayKeeper");
  ComponentRegistry::Register<BtnSaveReplay>("BtnSaveReplay");
  ComponentRegistry::Register<BtnHint>("BtnHint");
  ComponentRegistry::Register<BtnWatchBest>("BtnWatchBest");
  // Win screen.
  ComponentRegistry::Register<NewRecordStamp>("NewRecordStamp");
  ComponentRegistry::Register<StarWin>("StarWin");
  ComponentRegistry::Register<ResultStar>("ResultStar");
  ComponentRegistry::Register<LabelResult>("LabelResult");
  ComponentRegistry::Register<LabelLevel>("LabelLevel");
  ComponentRegistry::Register<LabelTime>("LabelTime");
  ComponentRegistry::Register<CountMoney>("CountMoney");
  // Lose screen and reward offers.
  ComponentRegistry::Register<UILose>("UILose");
  ComponentRegistry::Register<BtnShowReward>("BtnShowReward");
  ComponentRegistry::Register<BtnCloseReward>("BtnCloseReward");
  // In-game buttons; the cheats refuse to act outside developer mode.
  ComponentRegistry::Register<BtnInGame>("BtnInGame");
  ComponentRegistry::Register<BtnPause>("BtnPause");
  ComponentRegistry::Register<BtnReset>("BtnReset");
  ComponentRegistry::Register<BtnReplay>("BtnReplay");
  ComponentRegistry::Register<BtnNextLevel>("BtnNextLevel");
  ComponentRegistry::Register<BtnBackToLevel>("BtnBackToLevel");
  ComponentRegistry::Register<BtnBackToMain>("BtnBackToMain");
  ComponentRegistry::Register<MaskClose>("MaskClose");
  // BtnCheat and CheatButton are two separate classes, so neither name can stand in for the other.
  ComponentRegistry::Register<BtnCheat>("BtnCheat");
  ComponentRegistry::Register<CheatButton>("CheatButton");
  // Screen fitting.
  ComponentRegistry::Register<SafeAreaCanvas>("SafeAreaCanvas");
  // The weight is decided in Awake, so it is settled before SafeAreaCanvas first measures its
  // panel in Start.
  ComponentRegistry::Register<ScaleCanvas>("ScaleCanvas");
  ComponentRegistry::Register<SetCanvasScale>("SetCanvasScale");
}
