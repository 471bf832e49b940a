#pragma once
// The only way the game reads or writes persisted values. Beside every value K it keeps an
// integrity hash (K + "_encryption_check", MD5 text) and the index of the key-table entry mixed into
// it (K + "_used_key"), and lists every key it wrote in "Keys List" ("|a|b"). A value edited outside
// the game fails its check and reads as the caller's default.
//
// Each protected write is one store transaction (value, hash, key index, key list), so a crash leaves
// the old entry or the new one, never a value without its hash.
//
// The private key and the key table are read at first use from the asset "Settings/prefs_keys".
// Without them nothing can be checked: setters return false and reads give their defaults.
//
// The store belongs to the world: each World holds its own (an empty one in memory until the app or a
// tool installs the save with UseStore or OpenStore), and the operations reach the current world's. A
// world made while another lives starts with the outer one's store, so a tool's session shares the
// save its command opened, and a test's world gets a fresh store of its own.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "storage/store_keys.h"

class PrefsStore;

/// Tag byte of an encoded array.
enum class ArrayType : uint8_t { Float = 0, Int32, Bool, String, Vector2, Vector3, Quaternion, Color };

class PlayerPrefsX {
 public:
  static constexpr std::string_view keyString = store_keys::kKeyIndex;
  /// Resource holding {"privateKey": "...", "keys": [11 texts]}.
  static constexpr std::string_view kSecretsResource = "Settings/prefs_keys";

  /// True when the store holds an entry under exactly this key (no integrity check).
  static bool HasKey(std::string_view key);
  /// Deletes K, its hash and key index, and removes K from "Keys List"; false when the store fails.
  static bool DeleteKey(std::string_view key);
  /// "Keys List" split at each vertical bar, empty entries included.
  static std::vector<std::string> GetAllKeys();

  // Setters return false when the store fails (nothing of the write is kept then) or the keys are missing.
  static bool SetInt(std::string_view key, int32_t value);
  static bool SetBool(std::string_view key, bool value);
  static bool SetString(std::string_view key, std::string_view value);
  /// Refuses an empty array (logged). Stored as Base64 of a tag byte and little-endian IEEE floats.
  static bool SetFloatArray(std::string_view key, std::span<const float> values);
  static bool SetVector3(std::string_view key, Vec3 value);

  // Checked reads: the default when K is absent or fails its integrity check.
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  /// Empty when absent; empty with "Corrupt preference file for K" when damaged or tampered.
  static std::vector<float> GetFloatArray(std::string_view key);
  /// First three elements of the array, else (0, 0, 0).
  static Vec3 GetVector3(std::string_view key);
  /// The default only when K is absent; a damaged entry still reads as (0, 0, 0).
  static Vec3 GetVector3(std::string_view key, Vec3 defaultValue);
  static Vec2 GetVector2(std::string_view key);
  static Vec2 GetVector2(std::string_view key, Vec2 defaultValue);

  /// The current world's store (an empty one in memory until one is installed).
  static PrefsStore& Store();
  /// The same store, for the games service that shares its file; nullptr when no world lives.
  static std::shared_ptr<PrefsStore> SharedStore();
  /// The current world's store becomes the one in `dir` (tests, tools); false when it fell back to memory.
  static bool OpenStore(const std::string& dir);
  /// The current world's store becomes `store`.
  static void UseStore(std::shared_ptr<PrefsStore> store);
  /// The current world's store becomes an empty one in memory, and the keys are read again.
  static void Reset();
  /// Reads the private key and key table if not done yet; false when they are missing or malformed.
  static bool LoadSecrets();

  /// MD5 text of tag + "_" + privateKey + "_" + keys[index] + "_" + value; "" without the keys.
  static std::string Hash(std::string_view tag, std::string_view value, int index);
  static const char* ArrayTypeName(ArrayType type);

 private:
  static bool SaveEncryption(PrefsStore& store, std::string_view key, std::string_view tag, std::string_view value);
  static bool CheckEncryption(PrefsStore& store, std::string_view key, std::string_view tag, std::string_view value);
  static bool SetProtectedInt(std::string_view key, int32_t stored, std::string_view tag, std::string_view text);
  /// Checked text: nullopt when absent, "" when the check fails.
  static std::optional<std::string> ReadString(std::string_view key);
  /// nullopt when absent; empty (and logged) when damaged.
  static std::optional<std::vector<float>> ReadArray(std::string_view key, ArrayType type);

  struct State;
  /// The current world's state; nullptr (after one log line) when no world lives.
  static State* Current(bool quiet = false);
};
