#include "fuzz/level_mutator.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

using nlohmann::json;

namespace {

// Every node of a tree, parents before children, so that any of them can be changed in place.
template <typename Json, typename Out>
void Collect(Json& node, std::vector<Out*>& out) {
  out.push_back(&node);
  if (node.is_object() || node.is_array())
    for (Json& child : node) Collect(child, out);
}

// Numbers at the edges of what the reader, the builder and float arithmetic take.
const double kNumbers[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, 2147483647.0, -2147483648.0, 2147483648.0, 4294967296.0, 1e38, 3e38, -3e38,
    1e-45, 1e-300, 1e300, -1e300, 9.2e18, 6400.0, 6400.5, -6400.5, 360.0, 640.0, 0.1, 0.099999,
    std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::min(),
};

}  // namespace

LevelMutator::LevelMutator(std::vector<std::string> seeds, std::uint64_t seed) : texts_(std::move(seeds)), rng_(seed) {
  for (const std::string& text : texts_) {
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_discarded()) trees_.push_back(std::move(doc));
  }
}

std::string LevelMutator::InterestingText() {
  static const char* const kTexts[] = {
      "", "0", "-1", "1", "2147483647", "-2147483648", "2147483648", "99999999999999999999", "1e-45", "-1e-45",
      "1e38", "3e38", "-3e38", "1e39", "nan", "inf", "-inf", "0x10", " 7", "7 ", "1,2", "5,10,15", ",", "1,",
      "1e308", "2.5", "-0", "abc", "line", "line-fixed", "circle", "obstacle-square", "brick", "crystal", "hole",
      "portal", "fake", "ball", "waypoint", "../../etc/passwd", "Prefabs/Objects/../Objects/ball",
      "type\n[error] forged line", "\xff\xfe", "\t", "\"quoted\"",
  };
  if (Below(20) == 0) return std::string(Below(5000) + 100, 'a');
  return kTexts[Below(std::size(kTexts))];
}

json LevelMutator::Interesting() {
  switch (Below(8)) {
    case 0: return kNumbers[Below(std::size(kNumbers))];
    case 1: return static_cast<std::int64_t>(rng_());
    case 2: return std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng_);
    case 3: return InterestingText();
    case 4: return nullptr;
    case 5: return Below(2) == 0;
    case 6: return json::array();
    default: return json::object();
  }
}

double LevelMutator::NearbyNumber(double v) {
  static const double kFactors[] = {-1.0, 0.0, 0.5, 2.0, 10.0, 1000.0, 1e-3, 1e30};
  switch (Below(3)) {
    case 0: return v * kFactors[Below(std::size(kFactors))];
    case 1: return v + static_cast<double>(Below(21)) - 10.0;
    default: return kNumbers[Below(std::size(kNumbers))];
  }
}

void LevelMutator::MutateTree(json& doc) {
  std::vector<json*> nodes;
  Collect(doc, nodes);
  json& node = *nodes[Below(nodes.size())];
  switch (Below(12)) {
    case 0:  // a value changed within its kind, most often: the checks past the type checks
    case 1:
    case 2:
    case 3:
    case 4:
      if (node.is_number()) {
        node = NearbyNumber(node.get<double>());
        return;
      }
      if (node.is_string()) {
        // Level files keep numbers as texts ("7", "5,10"): those get numeric texts.
        const std::string text = node.get<std::string>();
        const bool numeric = !text.empty() && text.find_first_not_of("0123456789.,-e") == std::string::npos;
        if (numeric && Below(2) == 0) {
          char buffer[64];
          std::snprintf(buffer, sizeof buffer, "%.9g", NearbyNumber(std::atof(text.c_str())));
          node = std::string(buffer);
        } else {
          node = InterestingText();
        }
        return;
      }
      [[fallthrough]];
    case 5:  // any value to another kind
      node = Interesting();
      return;
    case 6:  // a key dropped
      if (node.is_object() && !node.empty()) {
        auto it = node.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(Below(node.size())));
        node.erase(it);
        return;
      }
      break;
    case 7:  // an element copied, sometimes hundreds of times (many overlapping moving objects)
      if (node.is_array() && !node.empty()) {
        const json copy = node[Below(node.size())];
        const std::size_t times = Below(4) == 0 ? 50 + Below(400) : 1 + Below(3);
        for (std::size_t i = 0; i < times; ++i) node.push_back(copy);
        return;
      }
      break;
    case 8:  // an element dropped
      if (node.is_array() && !node.empty()) {
        node.erase(node.begin() + static_cast<std::ptrdiff_t>(Below(node.size())));
        return;
      }
      break;
    case 9:  // a key added or overwritten
      if (node.is_object()) {
        static const char* const kKeys[] = {"x", "y", "width", "height", "rotation", "type", "name", "value",
                                            "properties", "objects", "polyline", "layers", "time", "ellipse"};
        node[kKeys[Below(std::size(kKeys))]] = Interesting();
        return;
      }
      break;
    case 10: {  // a subtree from another seed
      const json& donor = trees_[Below(trees_.size())];
      std::vector<const json*> donorNodes;
      Collect(donor, donorNodes);
      node = *donorNodes[Below(donorNodes.size())];
      return;
    }
    default:  // nested deeper
      node = json::array({node});
      return;
  }
  node = Interesting();
}

void LevelMutator::MutateText(std::string& text) {
  if (text.empty()) {
    text = InterestingText();
    return;
  }
  switch (Below(4)) {
    case 0:  // cut short
      text.resize(Below(text.size()));
      return;
    case 1:  // bytes flipped
      for (std::size_t i = 0, n = 1 + Below(8); i < n; ++i) text[Below(text.size())] ^= static_cast<char>(1u << Below(8));
      return;
    case 2:  // a run of bytes copied elsewhere
    {
      const std::size_t from = Below(text.size()), length = 1 + Below(64);
      text.insert(Below(text.size()), text.substr(from, length));
      return;
    }
    default:  // a structural character inserted
    {
      static const char kChars[] = "{}[]\",:-.0e\\\n";
      text.insert(Below(text.size()), 1, kChars[Below(sizeof kChars - 1)]);
      return;
    }
  }
}

std::string LevelMutator::Next() {
  if (trees_.empty() || Below(16) == 0) {
    std::string text = texts_.empty() ? std::string() : texts_[Below(texts_.size())];
    for (std::size_t i = 0, n = 1 + Below(3); i < n; ++i) MutateText(text);
    return text;
  }
  json doc = trees_[Below(trees_.size())];
  // Mostly one or two changes, so that variants get past the first check.
  for (std::size_t i = 0, n = Below(4) == 0 ? 3 + Below(3) : 1 + Below(2); i < n; ++i) MutateTree(doc);
  // Bytes that are no UTF-8 come from the text mutations; the tree is written as valid JSON.
  std::string text = doc.dump(Below(2) == 0 ? -1 : 1, ' ', false, json::error_handler_t::replace);
  if (Below(32) == 0) MutateText(text);
  return text;
}
