/*
 * Keeps typed values in a key-value store with an MD5 check beside them, and gives a value back
 * only while its check holds. A setter loads the keys, opens a transaction, writes the value and
 * lets SaveEncryption add the hash, key index and key list before the commit. A getter finds the
 * row, rebuilds the text its setter hashed and asks CheckEncryption. Float arrays and vectors are
 * packed into bytes and travel as Base64 through SetString and ReadString, which bring the check
 * with them. The store and the loaded keys sit in the current world's State.
 */
#include "storage/player_prefs_x.h"

#include <algorithm>
#include <bit>
#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/store/crypto.h"
#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "platform/services/online_services.h"
#include "platform/core/resources.h"
#include "storage/store_keys.h"
#include "storage/utilities.h"

namespace {

constexpr std::string_view kHashSuffix = store_keys::kHashSuffix;
constexpr std::string_view kUsedKeySuffix = store_keys::kUsedKeySuffix;
// LoadSecrets demands exactly this many entries and CheckEncryption bounds stored indexes by it.
// The error texts spell out 11 and 20 by hand, so they change together with these two constants.
constexpr size_t kKeyTableSize = 11;
constexpr size_t kSecretLength = 20;

std::string Join(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a).append(b);
  return out;
}

// The result has at least one part: "" gives one empty part, and "|a|b" gives "", "a" and "b".
std::vector<std::string> SplitBar(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

// Undoes SplitBar exactly, empty parts included: "", "a" becomes "|a", and a single empty part
// becomes "".
std::string JoinBar(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '|';
    out += parts[i];
  }
  return out;
}

bool IsAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
// Leaves out the space and DEL. A byte above 0x7f fails whether char is signed (it is negative, so
// below the space) or unsigned.
bool IsVisibleAscii(char c) { return c > ' ' && c < 0x7f; }

// Advances the caller's state, so successive writes draw successive numbers. The result lies in 0
// to tableSize - 1, which is 0 to 10 for 11 keys; tableSize must not be 0, and SaveEncryption
// ensures that by loading the keys first.
int PickKeyIndex(uint64_t& state, size_t tableSize) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);  // splitmix64
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<int>(z % tableSize);
}

// Components per element of each array type (Float, Int32, Bool, String, Vector2, Vector3, Quaternion, Color).
constexpr int kComponents[] = {1, 1, 1, 1, 2, 3, 4, 4};

}  // namespace

// The names stand in the order of the enum's values, which index them directly. A value past the
// end gives "Unknown" instead of reading outside the table.
const char* PlayerPrefsX::ArrayTypeName(ArrayType type) {
  static constexpr const char* kNames[] = {"Float", "Int32", "Bool", "String", "Vector2", "Vector3", "Quaternion", "Color"};
  const auto index = static_cast<size_t>(type);
  return index < std::size(kNames) ? kNames[index] : "Unknown";
}

// What PlayerPrefsX keeps, one a world.
struct PlayerPrefsX::State : WorldSystem {
  explicit State(World& world) {
    // A world made inside another shares its save (a tool's session inside its command).
    World* outer = world.Enclosing();
    // Only the pointer to the store is shared. The new world loads the keys for itself, and a
    // later UseStore in it leaves the outer world's pointer as it was.
    State* outerState = outer != nullptr ? outer->FindSystem<State>() : nullptr;
    store = outerState != nullptr ? outerState->store : std::shared_ptr<PrefsStore>(PrefsStore::OpenInMemory());
  }
  std::shared_ptr<PrefsStore> store;
  // Set before the load is attempted, so a failure is logged once and then remembered; Reset
  // clears it to allow another attempt.
  bool secretsTried = false;
  bool secretsOk = false;
  std::string privateKey;
  std::vector<std::string> keys;
  // Picks the key-table entry of each write. Kept apart from the game's Random so that saving never
  // shifts the game's own sequence of draws (a run must not depend on what the store held).
  uint64_t keyPick = 0x2545F4914F6CDD1DULL;
};

PlayerPrefsX::State* PlayerPrefsX::Current(bool quiet) {
  if (!World::HasCurrent()) {
    if (!quiet) Log::Error("The preferences store was used with no world alive; nothing is read or kept");
    return nullptr;
  }
  return &World::Current().System<State>();
}

// With no world the caller still gets a store object, so the operations need no null test. The
// reference is owned by the state's shared_ptr: do not hold it across UseStore, OpenStore or
// Reset, which replace that pointer.
PrefsStore& PlayerPrefsX::Store() {
  State* state = Current();
  return state != nullptr ? *state->store : PrefsStore::Unusable();
}

std::shared_ptr<PrefsStore> PlayerPrefsX::SharedStore() {
  State* state = Current(true);  // no world: no store to change
  return state != nullptr ? state->store : nullptr;
}

bool PlayerPrefsX::OpenStore(const std::string& dir) {
  State* state = Current(true);  // no world: no store to change
  if (state == nullptr) return false;
  // Close the old file first (the new one may be the same), the games service's hold on it too.
  OnlineServices::UseStore(nullptr);
  // Lets go of the old store before Open runs. Passing Open's result straight to UseStore would
  // keep the old one held until the new one was already open.
  state->store = PrefsStore::OpenInMemory();
  UseStore(PrefsStore::Open(dir));
  // UseStore may have put a memory store in place of a null one, so the installed store is asked,
  // not the result of Open.
  return !state->store->InMemory();
}

void PlayerPrefsX::UseStore(std::shared_ptr<PrefsStore> store) {
  State* state = Current(true);  // no world: no store to change
  if (state == nullptr) return;
  // Store dereferences this pointer without a test, so a null argument is turned into an empty
  // store in memory here.
  state->store = store != nullptr ? std::move(store) : std::shared_ptr<PrefsStore>(PrefsStore::OpenInMemory());
  // The games service keeps its tables in the same file, through the same connection.
  OnlineServices::UseStore(state->store);
}

// Unlike UseStore, this does not hand the new store to the games service. The position in keyPick
// is kept too, so the sequence of key choices carries on.
void PlayerPrefsX::Reset() {
  State* state = Current(true);  // no world: no store to change
  if (state == nullptr) return;
  OnlineServices::UseStore(nullptr);
  state->store = PrefsStore::OpenInMemory();
  state->secretsTried = false;
  state->secretsOk = false;
  state->privateKey.clear();
  state->keys.clear();
}

// Gathers the texts in locals and fills the state only once everything has passed, so a bad
// resource leaves no half-loaded table behind. The outcome is cached, which makes the call cheap
// enough for Hash to repeat it.
bool PlayerPrefsX::LoadSecrets() {
  State* state = Current();
  if (state == nullptr) return false;
  if (state->secretsTried) return state->secretsOk;
  state->secretsTried = true;
  const std::string where = std::string(kSecretsResource);
  std::optional<nlohmann::json> doc = Resources::LoadJson(kSecretsResource);
  std::string problem;
  std::vector<std::string> table;
  std::string secret;
  if (!doc) {
    problem = "missing or not JSON";
  } else if (!doc->is_object() || !doc->contains("privateKey") || !(*doc)["privateKey"].is_string() ||
             !doc->contains("keys") || !(*doc)["keys"].is_array()) {
    problem = "needs a text \"privateKey\" and an array \"keys\"";
  } else {
    secret = (*doc)["privateKey"].get<std::string>();
    if (secret.size() != kSecretLength || !std::all_of(secret.begin(), secret.end(), IsAlnum))
      problem = "\"privateKey\" must be 20 letters and digits";
    const nlohmann::json& list = (*doc)["keys"];
    // The problem found first is the one reported: later checks run only while the text is still
    // empty, which also ends the loop after a bad entry.
    if (problem.empty() && list.size() != kKeyTableSize) problem = "\"keys\" must hold 11 texts";
    for (size_t i = 0; problem.empty() && i < list.size(); ++i) {
      if (!list[i].is_string()) {
        problem = "\"keys\" must hold 11 texts";
        break;
      }
      std::string entry = list[i].get<std::string>();
      if (entry.size() != kSecretLength || !std::all_of(entry.begin(), entry.end(), IsVisibleAscii))
        problem = "key " + std::to_string(i) + " must be 20 visible characters";
      table.push_back(std::move(entry));
    }
  }
  if (!problem.empty()) {
    Log::Error("The preference keys in " + where + " cannot be used (" + problem +
               "); saved values will read as their defaults and nothing will be saved");
    return false;
  }
  state->privateKey = std::move(secret);
  state->keys = std::move(table);
  state->secretsOk = true;
  return true;
}

// Tag "int", value "5" and index 3 hash the text "int_" + privateKey + "_" + keys[3] + "_5". The
// tag keeps types apart, so a number saved by SetInt does not pass as text in GetString. An MD5
// text is not empty, so callers can take "" as failure.
std::string PlayerPrefsX::Hash(std::string_view tag, std::string_view value, int index) {
  if (!LoadSecrets()) return {};
  const State& state = *Current();
  if (index < 0 || static_cast<size_t>(index) >= state.keys.size()) return {};
  std::string text;
  // The 3 is for the underscores between the four pieces.
  text.reserve(tag.size() + state.privateKey.size() + state.keys[index].size() + value.size() + 3);
  text.append(tag).append("_").append(state.privateKey).append("_").append(state.keys[index]).append("_").append(value);
  return Utilities::Md5(text);
}

// Makes up to three writes and stops at the first that fails, so it has to run inside the caller's
// transaction; the caller then returns without committing.
bool PlayerPrefsX::SaveEncryption(PrefsStore& store, std::string_view key, std::string_view tag,
                                  std::string_view value) {
  if (!LoadSecrets()) return false;
  State& state = *Current();
  // The entry is drawn anew for each write, so the same value can get a different hash next time.
  // That is why the index must be stored next to the hash.
  const int index = PickKeyIndex(state.keyPick, state.keys.size());
  const std::string hash = Hash(tag, value, index);
  if (hash.empty()) return false;
  if (!store.SetString(Join(key, kHashSuffix), hash)) return false;
  if (!store.SetInt(Join(key, kUsedKeySuffix), index)) return false;
  // An empty list splits into one empty entry, which gives the list its leading bar: adding "a"
  // makes "|a", then "b" makes "|a|b". A key already listed leaves the list unwritten.
  std::vector<std::string> entries = SplitBar(store.GetString(keyString));
  if (std::find(entries.begin(), entries.end(), key) != entries.end()) return true;
  entries.emplace_back(key);
  return store.SetString(keyString, JoinBar(entries));
}

// The value must be spelled exactly as the setter spelled it, under the same tag, or a sound entry
// fails.
bool PlayerPrefsX::CheckEncryption(PrefsStore& store, std::string_view key, std::string_view tag,
                                   std::string_view value) {
  const int index = store.GetInt(Join(key, kUsedKeySuffix));
  // Tested against the constant and not the loaded table, since the keys may not have been read
  // yet at this point; Hash loads them below.
  if (index < 0 || static_cast<size_t>(index) >= kKeyTableSize) return false;
  const std::optional<PrefsStore::Value> stored = store.Find(Join(key, kHashSuffix));
  if (!stored) return false;
  const std::string expected = Hash(tag, value, index);
  // Without the keys Hash gives "", which must not count as equal to a hash row whose text is
  // empty.
  return !expected.empty() && stored->textValue == expected;
}

bool PlayerPrefsX::HasKey(std::string_view key) { return Store().HasKey(key); }

// Needs no keys, so entries can be removed even when the secrets cannot be loaded. A return before
// Commit leaves the transaction uncommitted.
bool PlayerPrefsX::DeleteKey(std::string_view key) {
  PrefsStore& store = Store();
  PrefsStore::Transaction transaction(store);
  if (!store.DeleteKey(key) || !store.DeleteKey(Join(key, kHashSuffix)) ||
      !store.DeleteKey(Join(key, kUsedKeySuffix)))
    return false;
  // A store without a list does not get one from a deletion. Deleting "a" from "|a|b" leaves "|b",
  // and a key that was not listed causes no write.
  if (store.HasKey(keyString)) {
    std::vector<std::string> entries = SplitBar(store.GetString(keyString));
    const size_t before = entries.size();
    std::erase(entries, std::string(key));
    if (entries.size() != before && !store.SetString(keyString, JoinBar(entries))) return false;
  }
  return transaction.Commit();
}

std::vector<std::string> PlayerPrefsX::GetAllKeys() { return SplitBar(Store().GetString(keyString)); }

// Takes the stored number and the hashed text separately because they can differ: a bool is stored
// as 1 but hashed as "True".
bool PlayerPrefsX::SetProtectedInt(std::string_view key, int32_t stored, std::string_view tag, std::string_view text) {
  // Asked before the transaction starts, so missing keys end the call with nothing written.
  if (!LoadSecrets()) return false;
  PrefsStore& store = Store();
  PrefsStore::Transaction transaction(store);
  if (!store.SetInt(key, stored) || !SaveEncryption(store, key, tag, text)) return false;
  return transaction.Commit();
}

bool PlayerPrefsX::SetInt(std::string_view key, int32_t value) {
  return SetProtectedInt(key, value, "int", std::to_string(value));
}

bool PlayerPrefsX::SetBool(std::string_view key, bool value) {
  // GetBool rebuilds these same words. Changing their spelling in either place would make bools
  // already saved fail their check.
  return SetProtectedInt(key, value ? 1 : 0, "bool", value ? "True" : "False");
}

bool PlayerPrefsX::SetString(std::string_view key, std::string_view value) {
  if (!LoadSecrets()) return false;
  PrefsStore& store = Store();
  PrefsStore::Transaction transaction(store);
  if (!store.SetString(key, value) || !SaveEncryption(store, key, "string", value)) return false;
  return transaction.Commit();
}

int32_t PlayerPrefsX::GetInt(std::string_view key, int32_t defaultValue) {
  PrefsStore& store = Store();
  const std::optional<PrefsStore::Value> stored = store.Find(key);
  if (!stored) return defaultValue;
  // The hash covers the decimal text, so the number is turned back into it: 12 is checked as "12".
  const int32_t value = stored->intValue;
  return CheckEncryption(store, key, "int", std::to_string(value)) ? value : defaultValue;
}

bool PlayerPrefsX::GetBool(std::string_view key, bool defaultValue) {
  PrefsStore& store = Store();
  const std::optional<PrefsStore::Value> stored = store.Find(key);
  if (!stored) return defaultValue;
  // A number other than 1 counts as false and is then checked against "False".
  const bool value = stored->intValue == 1;
  return CheckEncryption(store, key, "bool", value ? "True" : "False") ? value : defaultValue;
}

// Keeps three outcomes apart for ReadArray: absent, failed and sound. A sound empty text looks the
// same as a failed one, which is why GetString makes its own check to know when to give the
// default.
std::optional<std::string> PlayerPrefsX::ReadString(std::string_view key) {
  PrefsStore& store = Store();
  std::optional<PrefsStore::Value> stored = store.Find(key);
  if (!stored) return std::nullopt;
  if (!CheckEncryption(store, key, "string", stored->textValue)) return std::string();
  return std::move(stored->textValue);
}

std::string PlayerPrefsX::GetString(std::string_view key, std::string_view defaultValue) {
  PrefsStore& store = Store();
  std::optional<PrefsStore::Value> stored = store.Find(key);
  if (!stored) return std::string(defaultValue);
  if (!CheckEncryption(store, key, "string", stored->textValue)) return std::string(defaultValue);
  return std::move(stored->textValue);
}

bool PlayerPrefsX::SetFloatArray(std::string_view key, std::span<const float> values) {
  if (values.empty()) {
    Log::Error(std::string("The ") + ArrayTypeName(ArrayType::Float) + " array cannot have 0 entries when setting " +
               std::string(key));
    return false;
  }
  // One tag byte and four bytes a float: three floats take 13 bytes.
  std::vector<uint8_t> bytes(1 + 4 * values.size());
  bytes[0] = static_cast<uint8_t>(ArrayType::Float);
  for (size_t i = 0; i < values.size(); ++i) {
    // Least significant byte first on every machine.
    const uint32_t bits = std::bit_cast<uint32_t>(values[i]);
    // 1.0f has the bits 0x3F800000 and is stored as 00 00 80 3F.
    for (int b = 0; b < 4; ++b) bytes[1 + 4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  return SetString(key, Crypto::Base64Encode(bytes));
}

// Absent gives nullopt and damage gives an empty vector, so callers can treat the two differently.
std::optional<std::vector<float>> PlayerPrefsX::ReadArray(std::string_view key, ArrayType type) {
  // A failed check reads as empty text, which then takes the damaged-text path below.
  const std::optional<std::string> text = ReadString(key);
  if (!text) return std::nullopt;
  // Text that is not Base64 counts as damaged, like a buffer of the wrong length.
  std::vector<uint8_t> bytes = Crypto::Base64Decode(*text).value_or(std::vector<uint8_t>{});
  const size_t stride = 4 * static_cast<size_t>(kComponents[static_cast<size_t>(type)]);
  // Emptiness is tested first because size() - 1 would wrap around at 0. For Float the stride is
  // 4, so 13 bytes pass and 12 do not.
  if (bytes.empty() || (bytes.size() - 1) % stride != 0) {
    Log::Error("Corrupt preference file for " + std::string(key));
    return std::vector<float>{};
  }
  if (bytes[0] != static_cast<uint8_t>(type)) {
    Log::Error(std::string(key) + " is not a " + ArrayTypeName(type) + " array");
    return std::vector<float>{};
  }
  std::vector<float> values((bytes.size() - 1) / 4);
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t bits = 0;
    // Reverses the byte order of SetFloatArray. The cast comes before the shift because a plain
    // byte would be promoted to int, and its top bit would land in the sign.
    for (int b = 0; b < 4; ++b) bits |= static_cast<uint32_t>(bytes[1 + 4 * i + b]) << (8 * b);
    values[i] = std::bit_cast<float>(bits);
  }
  return values;
}

std::vector<float> PlayerPrefsX::GetFloatArray(std::string_view key) {
  return ReadArray(key, ArrayType::Float).value_or(std::vector<float>{});
}

// Stored with the Float tag, not the Vector3 one, so the vector getters must ask ReadArray for
// Float or it refuses the entry.
bool PlayerPrefsX::SetVector3(std::string_view key, Vec3 value) {
  const float components[] = {value.x, value.y, value.z};
  return SetFloatArray(key, components);
}

namespace {
// Extra elements are ignored, and fewer than three give the zero vector, which is how an empty
// result from a damaged entry turns into zeros.
Vec3 ToVector3(const std::vector<float>& values) {
  return values.size() > 2 ? Vec3{values[0], values[1], values[2]} : Vec3{};
}
Vec2 ToVector2(const std::vector<float>& values) { return values.size() > 1 ? Vec2{values[0], values[1]} : Vec2{}; }
}  // namespace

Vec3 PlayerPrefsX::GetVector3(std::string_view key) { return ToVector3(GetFloatArray(key)); }

Vec3 PlayerPrefsX::GetVector3(std::string_view key, Vec3 defaultValue) {
  // Calls ReadArray directly because GetFloatArray merges absent with damaged. ProgressCheck
  // relies on the difference: a damaged level record gives x = 0, below the one star it expects.
  const std::optional<std::vector<float>> values = ReadArray(key, ArrayType::Float);
  return values ? ToVector3(*values) : defaultValue;
}

Vec2 PlayerPrefsX::GetVector2(std::string_view key) { return ToVector2(GetFloatArray(key)); }

Vec2 PlayerPrefsX::GetVector2(std::string_view key, Vec2 defaultValue) {
  // As with the three-part form, the default stands in for an absent entry and not for a damaged
  // one.
  const std::optional<std::vector<float>> values = ReadArray(key, ArrayType::Float);
  return values ? ToVector2(*values) : defaultValue;
}
