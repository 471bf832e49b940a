/*
 * Builds the leaderboard screen: a column of ranked rows, the player's own row, and a panel of
 * best times per level that starts hidden. The functions here only create objects and hand their
 * texts and images to RankingUiManager, MyRanking and LevelTimesUi, which own the behaviour
 * afterwards. Rows are handed over in order of place, so a row's index is its place minus one. The
 * panel belongs to the same scene, and its buttons merely show or hide it, so switching boards
 * loads nothing new.
 */
#include "scenes/rank_scene.h"

#include <string>

#include "menus/back_key.h"
#include "menus/click_sounds.h"
#include "platform/core/game_object.h"
#include "platform/core/language.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"
#include "menus/scene_ui.h"
#include "scenes/scene_buttons.h"
#include "platform/ui/button.h"
#include "services/level_times_ui.h"
#include "services/my_ranking.h"
#include "services/ranking_item.h"
#include "services/ranking_ui_manager.h"

using namespace scene_ui;

namespace {
constexpr float kRowWidth = 960.0f;
constexpr float kRowHeight = 60.0f;
// Rows 60 high at a step of 66 leave 6 between them.
constexpr float kRowStep = 66.0f;
constexpr float kBoardTop = -250.0f;
// Ordered by place and indexed with place - 1; both the board and the player's own row rely on
// that order.
const char* const kMedals[] = {"medal-gold", "medal-silver", "medal-bronze"};
constexpr Color kRowTint{0.12f, 0.14f, 0.3f, 0.9f};
constexpr Color kRowTintAlt{0.09f, 0.1f, 0.24f, 0.9f};
constexpr Color kMineTint{0.35f, 0.28f, 0.05f, 0.95f};

// The alignment is the caller's choice, despite the name: the score and time columns pass
// MiddleRight. It is set after Label has made the text, replacing what Label chose.
Text* LeftLabel(GameObject* node, std::string text, int size, TextAnchor alignment) {
  Text* label = Label(node, std::move(text), size);
  label->alignment = alignment;
  return label;
}

RankingItem* MakeRow(World& world, GameObject* canvas, int place) {
  // Places count from 1. Half a row's height is taken off because y is the row's centre while
  // kBoardTop is the upper edge: place 1 lies at -250 - 30 = -280, place 2 at -346.
  const float y = kBoardTop - static_cast<float>(place - 1) * kRowStep - kRowHeight / 2;
  GameObject* row = Node(world, "Row " + std::to_string(place), canvas, kTop, {0, y}, {kRowWidth, kRowHeight});
  Picture(row, "panel", place % 2 == 0 ? kRowTintAlt : kRowTint, false);
  // The place column is the scene's own: medals for the first three rows, numbers below.
  GameObject* placeNode = Node(world, "Place", row, kLeft, {60, 0}, {90, kRowHeight});
  // Also keeps the index into kMedals within 0 to 2.
  if (place <= 3)
    Picture(placeNode, kMedals[place - 1], Color::White(), false);
  else
    Label(placeNode, std::to_string(place), 36);
  auto* item = row->AddComponent<RankingItem>();
  // The dash and the empty score are what a row shows until it is filled.
  item->userName =
      LeftLabel(Node(world, "Name", row, kLeft, {420, 0}, {560, kRowHeight}), "-", 36, TextAnchor::MiddleLeft);
  item->userScore = LeftLabel(Node(world, "Score", row, kRight, {-120, 0}, {200, kRowHeight}), "", 36,
                              TextAnchor::MiddleRight);
  return item;
}

MyRanking* MakeMyRow(World& world, GameObject* canvas) {
  GameObject* row = Node(world, "MyRanking", canvas, kBottom, {0, 150}, {kRowWidth + 20, 130});
  Picture(row, "panel", kMineTint, false);
  auto* mine = row->AddComponent<MyRanking>();
  // The three sprite names in order of place, for the component to choose the medal from.
  mine->rankSprite = {kMedals[0], kMedals[1], kMedals[2]};
  Image* medal = Picture(Node(world, "Medal", row, kLeft, {75, 0}, {100, 100}), "", Color::White(), false);
  // The medal and the rank number share one spot, so the medal starts disabled and only the number
  // shows.
  medal->SetEnabled(false);
  mine->iconRank = medal;
  mine->userRank = Label(Node(world, "Rank", row, kLeft, {75, 0}, {120, 100}), "-", 48, kGold);
  mine->userName = LeftLabel(Node(world, "Name", row, kLeft, {440, 0}, {560, 100}), "YOU", 44, TextAnchor::MiddleLeft);
  mine->userScore = LeftLabel(Node(world, "Score", row, kRight, {-130, 0}, {200, 100}), "", 44,
                              TextAnchor::MiddleRight);
  return mine;
}
// The action is a plain function pointer, so the lambdas passed in cannot capture; what differs
// per button, such as a row's index, travels in arg. The component is held through a Ref and the
// press does nothing once it is gone.
void OnClick(GameObject* button, LevelTimesUi* times, void (*act)(LevelTimesUi&, std::size_t), std::size_t arg = 0) {
  button->GetComponent<Button>()->onClick.AddListener(times, [ui = Ref<LevelTimesUi>(times), act, arg] {
    if (LevelTimesUi* target = ui.Get()) act(*target, arg);
  });
}

// The second tab: a level's best times over the stars board, opened by its button and closed by its own.
void MakeLevelTimes(World& world, GameObject* canvas) {
  Panel panel = MakePanel(world, "LevelTimes", canvas,
                          {.boxSize = {1040, 1720}, .boxColor = kPanel, .title = "BEST TIMES", .titleSize = 64});
  auto* times = panel.root->AddComponent<LevelTimesUi>();
  GameObject* previous = MakeButton(world, "BtnPrevious", panel.box, kTop, {-300, -220}, {100, 100}, {.caption = "<"});
  GameObject* next = MakeButton(world, "BtnNext", panel.box, kTop, {300, -220}, {100, 100}, {.caption = ">"});
  OnClick(previous, times, [](LevelTimesUi& ui, std::size_t) { ui.Step(-1); });
  OnClick(next, times, [](LevelTimesUi& ui, std::size_t) { ui.Step(1); });
  // Level 1 is only the opening text; the label is handed to LevelTimesUi.
  times->levelLabel =
      Label(Node(world, "Level", panel.box, kTop, {0, -220}, {400, 90}), TrFormat("LEVEL {0}", {"1"}), 48, kGold);
  times->status = Label(Node(world, "Status", panel.box, kBottom, {0, 180}, {960, 60}), "", 34, kGold);
  for (int place = 1; place <= LevelTimesUi::kRowCount; ++place) {
    // Place 1 lies at -300 and place 3 at -300 - 2 * 62 = -424. Rows are 56 high, which leaves 6
    // between them.
    const float y = -300.0f - static_cast<float>(place - 1) * 62.0f;
    GameObject* row = Node(world, "Time " + std::to_string(place), panel.box, kTop, {0, y}, {kRowWidth, 56});
    Picture(row, "panel", place % 2 == 0 ? kRowTintAlt : kRowTint, false);
    Text* name = LeftLabel(Node(world, "Name", row, kLeft, {300, 0}, {540, 56}), "", 32, TextAnchor::MiddleLeft);
    Text* time = LeftLabel(Node(world, "Time", row, kRight, {-320, 0}, {200, 56}), "", 32, TextAnchor::MiddleRight);
    GameObject* watch =
        MakeButton(world, "BtnWatch", row, kRight, {-110, 0}, {190, 52}, {.sprite = "button-wide", .caption = "WATCH"});
    // Passes the index, not the place: the WATCH button of place 1 sends 0, which matches the
    // order in which the rows are pushed below. Changing one without the other would make a button
    // watch another row's run.
    OnClick(watch, times, [](LevelTimesUi& ui, std::size_t i) { ui.Watch(i); }, static_cast<std::size_t>(place - 1));
    times->rows.push_back({row, name, time});
  }
  GameObject* close = MakeButton(world, "BtnStars", panel.box, kBottom, {0, 80}, {320, 110},
                                 {.sprite = "button-wide", .caption = "STARS"});
  // Closing only deactivates the panel, so its rows and component stay and the TIMES button can
  // bring it back.
  close->GetComponent<Button>()->onClick.AddListener(panel.root, [root = Ref<GameObject>(panel.root)] {
    if (GameObject* shown = root.Get()) shown->SetActive(false);
  });
  panel.root->SetActive(false);

  // Sits on the canvas rather than in the panel, because a button inside the hidden panel could
  // not open it.
  GameObject* open = MakeButton(world, "BtnTimes", canvas, kTopRight, {-130, -110}, {220, 100},
                                {.sprite = "button-wide", .caption = "TIMES"});
  Ref<GameObject> root = panel.root;
  open->GetComponent<Button>()->onClick.AddListener(panel.root, [root, ui = Ref<LevelTimesUi>(times)] {
    // The panel is made active before Show, so the board is already on screen when it is asked to
    // present itself. Show runs at every opening, not just the first.
    if (GameObject* shown = root.Get()) shown->SetActive(true);
    if (LevelTimesUi* board = ui.Get()) board->Show();
  });
}
}  // namespace

void BuildRankScene(World& world) {
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  GameObject* home = HomeButton(world, canvas);
  Label(Node(world, "Title", canvas, kTop, {0, -110}, {700, 120}), "LEADERBOARD", 72);
  Label(Node(world, "Stars", canvas, kTop, {0, -200}, {700, 60}), "TOTAL STARS", 36, kGold);

  // The manager sits on an object of its own, outside the canvas.
  auto* screen = world.CreateGameObject("RankingUiManager")->AddComponent<RankingUiManager>();
  // The row count comes from the manager, so the scene makes as many rows as it expects, in order
  // of place.
  for (int place = 1; place <= RankingUiManager::kRowCount; ++place)
    screen->listRank.emplace_back(MakeRow(world, canvas, place));
  screen->myRank = MakeMyRow(world, canvas);
  screen->status = Label(Node(world, "Status", canvas, kBottom, {0, 250}, {kRowWidth, 50}), "", 30, kGold);
  MakeLevelTimes(world, canvas);
  BackKey::Create(world, {home});  // Esc: home, as the button does
  // Comes last, when the canvas already holds the buttons of both boards.
  SetClickSounds(*canvas);
}

void RegisterRankScene(World& world) { world.RegisterScene(kRankScene, BuildRankScene); }
