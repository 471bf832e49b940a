#pragma once
// One level's button on a level pack's page of level select. Every readable level of a pack is open;
// a level the game refuses shows greyed and, when pressed, puts its reason on the screen.
#include <cstdint>
#include <string>

#include "platform/base/object_ref.h"
#include "platform/core/component.h"

class Image;
class Text;

class PackLevelButton : public Component {
 public:
  std::int32_t order = 0;      // the level's number in its pack
  std::string refusal;         // why the game refuses it; "" when it can be played
  Ref<Image> bgRefused;        // background of a refused level
  Ref<GameObject> stars;       // children named 1, 2, 3: the best stars
  Ref<GameObject> timeTrans;   // the best time, a node with a text label
  Ref<Text> reasonLabel;       // where a refused level's reason is shown

  /// Shows the record kept under the pack's keys, or the refused look.
  void Start() override;
  /// A refused level: its reason on screen. Otherwise the level starts in the game scene.
  void OnClickLevel();
};
