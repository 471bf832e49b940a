#pragma once
// One level's button on the level-select screen. Its object is named after the level number. When it
// starts it shows the level as won (best stars and time), next to play, locked, or open as the scene
// set it; a click on an open level starts it in the game scene.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class Image;
class Text;

class BtnLevel : public Component {
 public:
  std::int32_t order = 0;      // the level number, from the object's name
  Ref<GameObject> cacheTrans;  // the button's own node
  Ref<Text> label;             // the child "lb": the level number
  bool isLock = false;         // the level cannot be started yet
  Ref<Image> imgLock;          // padlock
  Ref<Image> bgLock;           // background of a locked level
  Ref<Image> bgNotplay;        // background of the next level to play
  Ref<GameObject> timeTrans;   // the best time, a node with a text label
  Ref<Image> boderTime;        // frame around the time

  /// Reads its number and the level's record and sets the look (see the header comment).
  void Start() override;
  /// Nothing for a locked level; otherwise GameValue.LevelOrder = order, no restart, scene "Game".
  void OnClickLevel();

  /// The best-time text of a record time: seconds (whole minutes dropped) and hundredths, "12:35".
  static std::string BestTimeText(float seconds);
};
