#pragma once
// One layer of placed objects of a level.
#include <string>
#include <vector>

#include "levels/object_data.h"

struct LayerData {
  std::string layerType;            // lower-cased layer name; default template of its objects
  std::vector<ObjectData> objects;  // in file order
};
