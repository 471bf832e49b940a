/*
 * Builds the level-select screen for the game's own levels, or hands the whole job to the pack
 * screen when a pack was chosen last. The screen is a paged scroll with one page per chapter, each
 * holding a title and a grid of level buttons. Dots, arrow buttons and the SelectLevel object all
 * work on that one scroll. The buttons are built in a neutral look with their parts handed to
 * BtnLevel by reference, so the state of a level is not decided here.
 */
#include "scenes/level_scene.h"
#include "round/time_text.h"
#include "platform/core/language.h"

#include <string>

#include "menus/back_key.h"
#include "menus/click_sounds.h"
#include "platform/ui/button.h"
#include "platform/core/game_object.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/core/world.h"
#include "levels/pack_catalog.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "scenes/packs_scene.h"
#include "screens/btn_level.h"
#include "screens/page_arrows.h"
#include "menus/scene_ui.h"
#include "scenes/scene_buttons.h"
#include "menus/hover_label.h"
#include "screens/btn_watch_best.h"
#include "screens/select_level.h"

using namespace scene_ui;

namespace {
constexpr Vec2 kButtonSize{240, 240};
constexpr Color kTimeFrame{0.05f, 0.06f, 0.15f, 0.85f};

// One level's button in the look the scene gives it before it starts: open, no stars shown, the
// time frame showing "--"; BtnLevel switches the parts when it starts.
void MakeLevelButton(World& world, GameObject* grid, int level) {
  // The position is left at zero because the grid's layout places the button. No level field is
  // set on BtnLevel below; the number is carried by the object's name, so "7" must stay a plain
  // number.
  GameObject* node = MakeButton(world, std::to_string(level), grid, kTop, {0, 0}, kButtonSize);
  auto* button = node->AddComponent<BtnLevel>();

  Image* notPlayed = Picture(FullNode(world, "bgNotplay", node), "button-round-gold", Color::White(), false);
  notPlayed->SetEnabled(false);
  Image* locked = Picture(FullNode(world, "bgLock", node), "button-round-locked", Color::White(), false);
  locked->SetEnabled(false);
  Label(Node(world, "lb", node, kCentre, {0, 45}, {220, 110}), "", 90);
  Image* padlock =
      Picture(Node(world, "imgLock", node, kCentre, {0, 0}, {120, 120}), "icon-lock", Color::White(), false);
  padlock->SetEnabled(false);

  // The stars stand 62 apart around the middle one: n = 1, 2, 3 gives x = -62, 0, 62. At 54 wide
  // that leaves gaps of 8. Hiding their parent hides all three at once.
  GameObject* stars = Node(world, "star", node, kCentre, {0, -25}, {200, 56});
  for (int n = 1; n <= 3; ++n)
    Picture(Node(world, std::to_string(n), stars, kCentre, {static_cast<float>(n - 2) * 62.0f, 0}, {54, 54}),
            "star-full", Color::White(), false);
  stars->SetActive(false);

  GameObject* time = Node(world, "time", node, kBottom, {0, 40}, {180, 52});
  Image* frame = Picture(time, "panel", kTimeFrame, false);
  Label(FullNode(world, "Text", time), TimeText::kNoTime, 36);

  // Its best run, when one is kept: watched from here.
  GameObject* watch = MakeButton(world, "Watch", node, kTopRight, {-10, -10}, {90, 90}, {.icon = "icon-watch-replay"});
  // The caption starts hidden and is handed to HoverLabel, which holds the reference to it.
  GameObject* name = Node(world, "Name", watch, kBottom, {0, -30}, {280, 50});
  Label(name, "WATCH BEST", 34, kGold);
  name->SetActive(false);
  watch->AddComponent<HoverLabel>()->label = name;
  watch->AddComponent<BtnWatchBest>()->level = level;

  // BtnLevel reaches its parts through these references, so a part that is replaced above must be
  // assigned again here.
  button->imgLock = padlock;
  button->bgLock = locked;
  button->bgNotplay = notPlayed;
  button->timeTrans = time;
  button->boderTime = frame;
}

// One page of the scroll: the grid fills the same area as the title, and its top padding keeps the
// first row of buttons below the title.
GameObject* MakeChapterPage(World& world, GameObject* content, int chapter) {
  GameObject* page = FullNode(world, "Chapter " + std::to_string(chapter), content);
  Label(Node(world, "Title", page, kTop, {0, -60}, {800, 100}), TrFormat("CHAPTER {0}", {std::to_string(chapter)}), 64, kGold);
  GameObject* grid = FullNode(world, "Grid", page);
  auto* layout = grid->AddComponent<GridLayout>();
  layout->columns = SelectLevel::kColumns;
  layout->cellSize = kButtonSize;
  layout->spacing = {50, 40};
  layout->paddingTop = 140;
  // Chapters and levels both count from 1. With twelve levels a chapter, chapter 1 starts at 0 *
  // 12 + 1 = 1, and chapter 3 covers levels 25 to 36.
  const int first = (chapter - 1) * Constants::CHAPTER_DIVIDE_FACTOR + 1;
  for (int level = first; level < first + Constants::CHAPTER_DIVIDE_FACTOR; ++level)
    MakeLevelButton(world, grid, level);
  return page;
}

// The step is added to the page that is current at the moment of the click, so one binding serves
// from every page. The scroll is held through a Ref and checked first, so a click after it is gone
// does nothing.
void TurnPageOnClick(GameObject* button, PagedScroll* scroll, int step) {
  button->GetComponent<Button>()->onClick.AddListener(scroll, [target = Ref<PagedScroll>(scroll), step] {
    if (PagedScroll* s = target.Get()) s->GoToPage(s->CurrentPage() + step);
  });
}
}  // namespace

// There are three cases: a pack name in the source ends the build early with the pack's levels; a
// source that is neither a pack nor the main game has the catalog's selection cleared first; the
// main game goes straight on.
void BuildLevelScene(World& world) {
  // Level select shows the levels of what was chosen last: a pack's, or the game's own.
  if (!GameValue::Current().Source.pack.empty()) {
    BuildPackLevels(world);
    return;
  }
  if (!GameValue::Current().Source.IsMainGame()) PackCatalog::Select(nullptr);  // a level file's test is over
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  GameObject* home = HomeButton(world, canvas);
  Label(Node(world, "Title", canvas, kTop, {0, -110}, {700, 120}), "SELECT LEVEL", 72);
  AddPacksEntry(world, canvas, true);

  GameObject* view = world.CreateGameObject("Scroll", canvas);
  auto* viewRect = view->AddComponent<RectTransform>();
  viewRect->Stretch();
  // Keeps 260 units free at the bottom for the dots and 280 at the top for the title. On a canvas
  // 1920 high the pages would get 1380.
  viewRect->offsetMin = {0, 260};
  viewRect->offsetMax = {0, -280};
  auto* scroll = view->AddComponent<PagedScroll>();
  scroll->arrowKeys = false;  // the arrows move along the grid of levels, turning pages at its sides
  GameObject* content = FullNode(world, "Content", view);
  scroll->content = content;
  // Whole-number division, so only full chapters get a page: 150 levels at twelve a chapter would
  // make 12 pages. The dots below use the same count and so match the pages.
  const int chapters = Constants::MAX_LEVEL / Constants::CHAPTER_DIVIDE_FACTOR;
  for (int chapter = 1; chapter <= chapters; ++chapter) MakeChapterPage(world, content, chapter);

  constexpr float kDotStep = 60.0f;
  GameObject* dots = Node(world, "Dots", canvas, kBottom, {0, 200}, {kDotStep * static_cast<float>(chapters), 40});
  // Each dot sits in the middle of its own 60-unit step, at x = 30, 90, 150 and so on from the
  // row's left end. The row is as wide as all the steps together, so it grows with the number of
  // chapters.
  for (int i = 0; i < chapters; ++i)
    Picture(Node(world, "Dot" + std::to_string(i + 1), dots, {0, 0.5f},
                 {kDotStep * (static_cast<float>(i) + 0.5f), 0}, {36, 36}),
            "page-dot", Color::White(), false);
  scroll->pageDots = dots;
  scroll->dotSprite = "page-dot";
  scroll->activeDotSprite = "page-dot-active";

  GameObject* previous = MakeButton(world, "BtnPrevious", canvas, kLeft, {60, 0}, {100, 100}, {.caption = "<"});
  GameObject* next = MakeButton(world, "BtnNext", canvas, kRight, {-60, 0}, {100, 100}, {.caption = ">"});
  TurnPageOnClick(previous, scroll, -1);
  TurnPageOnClick(next, scroll, +1);
  auto* arrows = view->AddComponent<PageArrows>();
  arrows->scroll = scroll;
  arrows->previous = previous;
  arrows->next = next;

  // The chapter is set to 0, which is none of the pages' numbers, since those start at 1.
  auto* select = world.CreateGameObject("SelectLevel")->AddComponent<SelectLevel>();
  select->m_ScrollObj = scroll;
  select->chapter = 0;
  BackKey::Create(world, {home});  // Esc: home, as the button does
  // Comes last, when all the buttons are already under the canvas.
  SetClickSounds(*canvas);
}

void RegisterLevelScene(World& world) { world.RegisterScene(kLevelScene, BuildLevelScene); }
