/*
 * Uses the star count as an index into two parallel arrays, switching on one title node and
 * playing one clip at the stored music share.
 */
#include "screens/label_result.h"

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "round/game_value.h"
#include "storage/game_settings.h"

void LabelResult::Start() {
  const int stars = GameValue::Current().GameStar;
  // Guards the index: 0 stars would give -1, which becomes a huge size_t.
  if (stars < 1 || stars > 3) {
    Log::Debug("LabelResult: no title for " + std::to_string(stars) + " stars");
    return;
  }
  const size_t index = static_cast<size_t>(stars - 1);
  if (GameObject* node = title[index].Get()) node->SetActive(true);
  if (AudioSource* audio = GetComponent<AudioSource>(); audio != nullptr && !m_AudioResult[index].empty())
    audio->PlayOneShot(m_AudioResult[index], GameSettings::StoredMusicShare());
}

void LabelResult::ReadFields(FieldReader& reader) {
  std::vector<std::string> clips;
  reader.Read("m_AudioResult", clips);
  // Without clips the names stay as they were, and an empty name makes Start show its title
  // silently.
  if (clips.empty()) return;
  if (clips.size() != m_AudioResult.size()) {
    reader.Fail("m_AudioResult", "needs one clip for each of 1, 2 and 3 stars");
    return;
  }
  for (size_t i = 0; i < clips.size(); ++i) m_AudioResult[i] = clips[i];
}
