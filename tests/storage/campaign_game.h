#pragma once
// One headless game for the store campaign: started on a data directory as the game starts, with the
// shop, the settings panel and a win to drive, and what its screens say.
#include <filesystem>
#include <string>

#include "menus/toast.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/store/app_paths.h"
#include "platform/store/data_dir_lock.h"
#include "platform/store/prefs_store.h"
#include "storage/progress_check.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "round/constants.h"
#include "scenes/game_setup.h"
#include "scenes/shop_scene.h"
#include "shop/shop_manager.h"
#include "shop/skin_item.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"
#include "storage/utilities.h"
#include "storage/win_save.h"
#include "storage/storage_test_support.h"

namespace campaign {

/// A damaged value or store kept aside in `dir`: a store entry or a file whose name says so.
inline bool DamageKept(const std::string& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().filename().string().find("damaged") != std::string::npos) return true;
  const std::string file = dir + "/" + PrefsStore::kFileName;
  return std::filesystem::is_regular_file(file, ec) &&
         storage_test::SqlValue(file, "SELECT count(*) FROM prefs WHERE key LIKE '%damaged%'") != "0";
}

inline SkinData CampaignSkin(const char* name) {
  SkinData s;
  s.Name = name;
  s.Type = "special";
  s.Price = 500;
  return s;
}

class Game {
 public:
  explicit Game(const std::string& dir) : dir_(dir) {
    AppPaths::SetDataDir(dir);
    PlayerPrefsX::Reset();
    // As the game starts: the data directory's lock first; a second game stops there.
    std::string problem;
    lock_ = DataDirLock::Take(dir, "zorblux", problem);
    if (lock_) {
      opened_ = PlayerPrefsX::OpenStore(dir);
    } else {
      PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
    }
    RegisterGameComponents();
    RegisterGameScenes(world_);
    GameObject* keeper = world_.CreateGameObject("Keeper");
    world_.DontDestroyOnLoad(keeper);
    data_ = keeper->AddComponent<DataManager>();
    data_->LoadPlayerData();
    data_->listSpecial.listSkin = {CampaignSkin("Lava"), CampaignSkin("Frost")};
    toast_ = keeper->AddComponent<Toast>();
    toast_->saveNotice = [] { return PlayerPrefsX::Store().Notice(); };
    if (lock_) ProgressCheck::Run(Constants::CHAPTER_DIVIDE_FACTOR, Constants::MAX_LEVEL);
    Frames(2);
  }

  bool Writable() const { return opened_; }
  bool InMemory() const { return PlayerPrefsX::Store().InMemory(); }

  void SeedProgress(int money, int maxLevel) {
    data_->playerData.Money = money;
    data_->SavePlayerData();
    PlayerPrefsX::SetInt(store_keys::kMaxLevel, maxLevel);
    PlayerPrefsX::SetInt(store_keys::kMaxChapter, 1);
    for (int level = 1; level <= maxLevel; ++level)
      PlayerPrefsX::SetVector3(store_keys::LevelRecord(level), {3.0f, 10.0f, 0.0f});
    PlayerPrefsX::SetBool(store_keys::kMusic, true);
  }

  void OpenShop() {
    world_.LoadSceneNow("Shop");
    Frames(10);
    shop_ = ShopManager::Instance();
  }
  void Buy(const std::string& name) {
    GameObject* node = shop_->specialGroup->FindChild(name);
    if (node != nullptr) node->GetComponent<SkinItem>()->buyButton->onClick.Invoke();
    Frames(2);
  }
  /// "UNLOCKED! <money>", "refused <money>" or "NOT SAVED <money>", as the shop shows it.
  std::string ShopWord() {
    const std::string money = shop_->txtCurrentMoney ? shop_->txtCurrentMoney->text : "?";
    if (Says("NOT SAVED")) return "NOT SAVED " + money;
    if (shop_->successPopup && shop_->successPopup->ActiveSelf()) return "UNLOCKED! " + money;
    return "refused " + money;
  }

  void OpenSettings() {
    world_.LoadSceneNow("Menu");
    Frames(2);
    GameObject* canvas = world_.Find("Canvas");
    panel_ = canvas != nullptr ? canvas->FindChild("SettingsPanel") : nullptr;
    if (panel_ != nullptr) panel_->SetActive(true);
    Frames(2);
  }
  void SoundOff() { Switch("Box/SoundOff"); }
  void SoundOn() { Switch("Box/SoundOn"); }
  /// "on", "off" or "NOT SAVED", as the panel shows it.
  std::string SettingsWord() {
    if (Says("NOT SAVED")) return "NOT SAVED";
    Toggle* off = panel_ != nullptr ? panel_->FindChild("Box/SoundOff")->GetComponent<Toggle>() : nullptr;
    return off != nullptr && off->IsOn() ? "off" : "on";
  }

  /// Wins `level` with three stars in 10 s: "+bonus" or "NOT SAVED".
  std::string Win(int level) {
    const WinSave::Answer answer =
        WinSave::Save({level, level / Constants::CHAPTER_DIVIDE_FACTOR + 1, 3, 10.0f}, Constants::GoldBonus,
                      data_);
    return answer.saved ? "+" + std::to_string(answer.bonus) : "NOT SAVED";
  }

  /// "<money> lava|nolava frost|nofrost music=on|off" from the store.
  std::string StoredSummary() {
    const PlayerData& p = data_->playerData;
    return std::to_string(p.Money) + (p.HasSkin(CampaignSkin("Lava")) ? " lava" : " nolava") +
           (p.HasSkin(CampaignSkin("Frost")) ? " frost" : " nofrost") +
           (PlayerPrefsX::GetBool(store_keys::kMusic, true) ? " music=on" : " music=off");
  }
  /// What level select and the star total read.
  std::string ProgressSummary() {
    return "max-level=" + std::to_string(PlayerPrefsX::GetInt(store_keys::kMaxLevel, 0)) +
           " stars=" + std::to_string(Utilities::GetTotalStars()) +
           " chapter=" + std::to_string(PlayerPrefsX::GetInt(store_keys::kMaxChapter, 1)) +
           " money=" + std::to_string(data_->playerData.Money);
  }
  /// Whether the screen says that progress will not be kept, or that a damaged save was kept aside.
  bool StoreProblemSaid() {
    Frames(2);
    const std::string& m = toast_->Message();
    return m.find("not be kept") != std::string::npos || m.find("damaged") != std::string::npos ||
           Says("not be kept") || Says("damaged");
  }

 private:
  void Frames(int n) { ::RunFrames(world_, backend_, static_cast<uint64_t>(n)); }
  void Switch(const char* path) {
    GameObject* node = panel_ != nullptr ? panel_->FindChild(path) : nullptr;
    if (node != nullptr) node->GetComponent<Toggle>()->SetIsOn(true);
    Frames(2);
  }
  bool Says(const std::string& fragment) {
    for (Text* t : world_.FindObjectsOfType<Text>())  // active ones only
      if (t->text.find(fragment) != std::string::npos) return true;
    return false;
  }

  std::string dir_;
  HeadlessBackend backend_{1080, 1920};
  World world_;
  std::unique_ptr<DataDirLock> lock_;
  bool opened_ = false;
  DataManager* data_ = nullptr;
  Toast* toast_ = nullptr;
  ShopManager* shop_ = nullptr;
  GameObject* panel_ = nullptr;
};

}  // namespace campaign
