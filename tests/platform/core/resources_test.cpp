// Resources by path, and templates instantiated through the component registry.
#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/store/app_paths.h"
#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace {
// Loads templates from the fixture directory and instantiates them into a World, checking the
// built objects, the refusal of faulty templates and the handling of odd paths. The fixture
// registers Probe by name, so a template can create it, and ReadFields then fills its members from
// the template's fields. Probe notes in Awake whether its reference was already set.
class Probe : public Component {
 public:
  float speed = 1;
  int count = 0;
  std::string label;
  Ref<GameObject> visual;
  Color tint;
  // Three states: -1 means Awake has not run, 0 that it ran with the reference empty, 1 that the
  // reference was set.
  int awakeSawVisual = -1;
  void Awake() override { awakeSawVisual = visual ? 1 : 0; }
  void ReadFields(FieldReader& r) override {
    r.Read("speed", speed);
    r.Read("count", count);
    r.Read("label", label);
    r.Read("visual", visual);
    r.Read("tint", tint);
  }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths::SetAssetDir(ZORBLUX_TEST_FIXTURES "/templates");
    // Cleared before and after each test, so nothing cached under one asset directory is served
    // under another.
    Resources::ClearCache();
    ComponentRegistry::Register<Probe>("Probe");
  }
  void TearDown() override {
    AppPaths::SetAssetDir("");
    Resources::ClearCache();
  }
};

TEST_F(ResourcesTest, TemplateBuildsObjectsSetsFieldsThenAwakens) {
  World world;
  auto tmpl = Resources::LoadTemplate("Prefabs/Test/good");
  ASSERT_NE(tmpl, nullptr);
  GameObject* o = Instantiate(*tmpl, {1, 2, 0}, 30);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Name(), "good");
  EXPECT_EQ(o->Tag(), "portal");
  EXPECT_FLOAT_EQ(o->Position().x, 1);
  EXPECT_FLOAT_EQ(o->Rotation(), 30);
  auto* probe = o->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->count, 3);
  EXPECT_EQ(probe->label, "hi");
  // The reference must lead to the child of this very instance.
  EXPECT_EQ(probe->visual.Get(), o->FindChild("Visual"));
  EXPECT_EQ(probe->awakeSawVisual, 1) << "fields are in place before Awake";
  EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(o->FindChild("Visual")->LossyScale().x, 2);
}

TEST_F(ResourcesTest, UnusableTemplatesAreRefusedWithoutLeftovers) {
  for (const char* name : {"unknown_type", "bad_field", "typo_field", "bad_ref"}) {
    // A new world and log for each name, so the single error and the empty root list belong to
    // that template alone.
    World world;
    LogCapture log;
    auto tmpl = Resources::LoadTemplate(std::string("Prefabs/Test/") + name);
    ASSERT_NE(tmpl, nullptr) << name;
    // Loading succeeded just above; the fault only shows when the objects are built.
    EXPECT_EQ(Instantiate(*tmpl, {}), nullptr) << name;
    EXPECT_EQ(log.ErrorCount(), 1) << name;
    EXPECT_TRUE(log.Contains(std::string("Prefabs/Test/") + name)) << name;
    // Destruction waits for the end of a frame, so one frame runs before the roots are counted.
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(world.RootObjects().empty()) << name;
  }
}

TEST_F(ResourcesTest, AbsentBadAndUnsafeResourcesGiveEmptyResults) {
  LogCapture log;
  EXPECT_FALSE(Resources::LoadText("Prefabs/Test/absent").has_value());
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Test/absent"), nullptr);
  // Must come before the "deep" load, because the capture gathers messages over the whole test.
  EXPECT_EQ(log.ErrorCount(), 0) << "absence alone is not an error";
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Test/deep"), nullptr);
  EXPECT_TRUE(log.Contains("nesting"));
  for (const char* path : {"../etc/passwd", "/etc/passwd", "Levels/../../x", ""})
    EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
  EXPECT_TRUE(Resources::IsSafePath("Levels/level7"));
  EXPECT_EQ(Resources::FilePath("Levels/level7"), std::string(ZORBLUX_TEST_FIXTURES "/templates/Levels/level7.json"));
}
}  // namespace
