#pragma once
// The win screen's title and sound, chosen by the stars: one title node and one sound for each of
// 1, 2 and 3 stars. The sound plays through the audio source on its own node.
#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class LabelResult : public Component {
 public:
  std::array<Ref<GameObject>, 3> title;       // titles for 1, 2 and 3 stars
  std::array<std::string, 3> m_AudioResult;   // sound clips for 1, 2 and 3 stars

  /// Shows title[GameStar - 1] and plays m_AudioResult[GameStar - 1] once; nothing for other stars.
  void Start() override;

  /// "m_AudioResult" (three clip names). The titles are set with the scene.
  void ReadFields(FieldReader& reader) override;
};
