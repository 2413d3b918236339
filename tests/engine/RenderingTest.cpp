// Renderers, materials, shaders and property blocks: world bounds under transforms, shared materials
// against a renderer's own copy, overrides laid over shared materials, and the file forms scenes and
// assets use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// Compares centre and full size (not half extents) one component at a time. The absolute tolerance
// of 1e-4 absorbs float rounding from rotations, so expected values should stay small: at large
// coordinates a float's own step is wider than that. The label in what tells which case failed
// when one test calls this in a loop.
void ExpectBounds(const Bounds& got, Vector3 center, Vector3 size, const std::string& what) {
  const float eps = 1e-4f;
  EXPECT_NEAR(got.center.x, center.x, eps) << what;
  EXPECT_NEAR(got.center.y, center.y, eps) << what;
  EXPECT_NEAR(got.center.z, center.z, eps) << what;
  EXPECT_NEAR(got.size().x, size.x, eps) << what;
  EXPECT_NEAR(got.size().y, size.y, eps) << what;
  EXPECT_NEAR(got.size().z, size.z, eps) << what;
}

// The assets written in SetUp are built so that a test can tell where a value came from. The
// shader declares _Color white and _Cut -1; the brick sets _Color to red and leaves _Cut alone.
// Red therefore comes from the material, and -1 from the shader. Changing either number breaks
// expectations in several tests.
class RenderingTest : public mvtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The path below Shaders, without its extension, is the name a material refers to:
    // Shaders/Test/Slice.json is found as "Test/Slice".
    WriteAsset("Resources/Shaders/Test/Slice.json",
               R"({"type": "Engine.Shader",
            "properties": {"floats": {"_Cut": -1}, "colors": {"_Color": "#FFFFFF"}}})");
    // The two-number vector is deliberate: it reads back as (0, 1, 0, 0), the absent components
    // filled with zero.
    WriteAsset("Resources/Materials/Brick.json", R"({"type": "Engine.Material", "shader": "Test/Slice",
        "colors": {"_Color": [1, 0, 0, 1]}, "vectors": {"_CutDirection": [0, 1]}, "ints": {"_Mode": 2},
        "textures": {"_MainTex": "Textures/Brick"}})");
    // The tests compare the texture's path and identity and never look at its pixels, so any bytes
    // will do as long as a file is there.
    WriteAsset("Resources/Textures/Brick.png", "not really an image");
  }

  // The material may be null, which leaves the caller to fill the slots afterwards, as the
  // multi-slot test does.
  Renderer* MakeRenderer(const std::string& name, Material* m) {
    auto* r = GameObject::Create(name)->AddComponent<Renderer>();
    r->SetSharedMaterial(m);
    return r;
  }
};

}  // namespace

TEST_F(RenderingTest, WorldBoundsFollowTheTransformChain) {
  struct Case {
    const char* what;
    Vector3 parentPosition, parentScale;
    Vector3 position, euler, scale;
    Bounds local;
    // The expected world box before the parent is moved, worked out by hand from the fields above.
    Vector3 center, size;
  };
  // In the last case the local position (0, 1, 0) is doubled by the parent's scale and added to
  // (10, 0, 0), giving (10, 2, 0), and the unit box doubles to 2. In the eighth turn a unit square
  // spans cos 45 + sin 45 = 1.41421356 on x and y, while z, the axis of the turn, keeps 1.
  const std::vector<Case> cases = {
      {"moved", {}, {1, 1, 1}, {1, 2, 3}, {}, {1, 1, 1}, Bounds({}, {2, 2, 2}), {1, 2, 3}, {2, 2, 2}},
      {"scaled, off-centre box",
       {},
       {1, 1, 1},
       {},
       {},
       {2, 1, 0.5f},
       Bounds({1, 0, 0}, {2, 2, 2}),
       {2, 0, 0},
       {4, 2, 1}},
      // A quarter turn about y takes +x to -z and +z to +x.
      {"quarter turn",
       {},
       {1, 1, 1},
       {},
       {0, 90, 0},
       {1, 1, 1},
       Bounds({1, 0, 0}, {2, 4, 6}),
       {0, 0, -1},
       {6, 4, 2}},
      {"eighth turn grows the box",
       {},
       {1, 1, 1},
       {},
       {0, 0, 45},
       {1, 1, 1},
       Bounds({}, {1, 1, 1}),
       {},
       {1.41421356f, 1.41421356f, 1}},
      {"under a moved, scaled parent",
       {10, 0, 0},
       {2, 2, 2},
       {0, 1, 0},
       {},
       {1, 1, 1},
       Bounds({}, {1, 1, 1}),
       {10, 2, 0},
       {2, 2, 2}},
  };
  for (const auto& c : cases) {
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(c.parentPosition);
    parent->transform()->SetLocalScale(c.parentScale);
    auto* r = GameObject::Create(c.what)->AddComponent<Renderer>();
    r->transform()->SetParent(parent->transform(), false);
    // The local values are set after parenting, so they are relative to the parent whatever
    // SetParent did to the transform.
    r->transform()->SetLocalPosition(c.position);
    r->transform()->SetLocalEulerAngles(c.euler);
    r->transform()->SetLocalScale(c.scale);
    r->SetLocalBounds(c.local);
    ExpectBounds(r->bounds(), c.center, c.size, c.what);
    // Bounds are computed, not cached: moving the parent moves them.
    parent->transform()->Translate({0, 5, 0});
    // The parent's scale does not multiply its own movement: under the parent scaled by 2 the
    // centre still rises by 5, from (10, 2, 0) to (10, 7, 0).
    ExpectBounds(r->bounds(), c.center + Vector3(0, 5, 0), c.size, std::string(c.what) + ", parent moved");
  }
}

// Without a filter the renderer uses the box given to SetLocalBounds. Once a filter with a mesh is
// present the mesh's box wins, even though the filter was added after the renderer and the local
// box is still set. The centre is then 3 + 0.5 = 3.5 in y.
TEST_F(RenderingTest, MeshRendererMeasuresItsMeshAndFallsBackToItsOwnBox) {
  auto* go = GameObject::Create("Part");
  go->transform()->SetPosition({0, 3, 0});
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetLocalBounds(Bounds({}, {1, 1, 1}));
  ExpectBounds(r->bounds(), {0, 3, 0}, {1, 1, 1}, "no filter");
  auto* mesh = DataAsset::Create<Mesh>();
  mesh->SetBounds(Bounds({0, 0.5f, 0}, {2, 1, 2}));
  go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  ExpectBounds(r->bounds(), {0, 3.5f, 0}, {2, 1, 2}, "mesh");
}

// A read tries the material's own values first, then the shader's defaults, then gives zero.
// HasProperty follows the first two steps, so it is true for _Cut, which the brick never set, and
// false for _Glow, which neither declares.
TEST_F(RenderingTest, MaterialReadsItsShaderDefaultsUntilItSetsItsOwn) {
  auto* brick = Resources::Load<Material>("Materials/Brick");
  ASSERT_NE(brick, nullptr);
  ASSERT_NE(brick->shader(), nullptr);
  EXPECT_EQ(brick->shader()->name(), "Test/Slice");
  EXPECT_EQ(brick->shader(), Shader::Find("Test/Slice"));  // the file at the shader's path is the shader
  EXPECT_EQ(brick->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(brick->GetFloat("_Cut"), -1);  // declared by the shader
  EXPECT_TRUE(brick->HasProperty("_Cut"));
  EXPECT_FALSE(brick->HasProperty("_Glow"));
  EXPECT_EQ(brick->GetFloat("_Glow"), 0);
  EXPECT_EQ(brick->GetVector("_CutDirection"), (Vector4{0, 1, 0, 0}));
  EXPECT_EQ(brick->GetInt("_Mode"), 2);
  EXPECT_EQ(brick->GetFloat("_Mode"), 2);  // ints and floats are one store
  ASSERT_NE(brick->mainTexture(), nullptr);
  EXPECT_EQ(brick->mainTexture()->resourcePath(), "Textures/Brick");

  brick->SetFloat("_Cut", 0.25f);
  EXPECT_EQ(brick->GetFloat("_Cut"), 0.25f);
  EXPECT_EQ(Shader::Find("Test/Slice")->defaults().GetFloat("_Cut"), -1);  // the shader is untouched
  brick->SetColor("_Tint", Color(0, 0, 1, 0.5f));
  EXPECT_EQ(brick->GetVector("_Tint"), (Vector4{0, 0, 1, 0.5f}));  // colours and vectors are one store
}

// No asset is written for "Hidden/Unlit", yet Find gives a shader with that name and no
// properties. The second call must return the same pointer, because materials compare shaders by
// identity. An empty name gives null.
TEST_F(RenderingTest, ShaderFindGivesOneShaderPerName) {
  Shader* made = Shader::Find("Hidden/Unlit");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Hidden/Unlit");
  EXPECT_EQ(Shader::Find("Hidden/Unlit"), made);
  EXPECT_FALSE(made->HasProperty("_Color"));
  EXPECT_EQ(Shader::Find(""), nullptr);

  auto* fromShader = Material::Create(made);
  EXPECT_EQ(fromShader->shader(), made);
  EXPECT_EQ(fromShader->name(), "Hidden/Unlit");
}

// The first material() call copies the shared material and puts the copy in the renderer's slot,
// which is why sharedMaterial() returns the copy from then on. Renderer b still points at the
// brick and must not see a's green.
TEST_F(RenderingTest, MaterialAccessMakesOneOwnCopyAndLeavesTheSharedOneAlone) {
  auto* brick = Resources::Load<Material>("Materials/Brick");
  Renderer* a = MakeRenderer("A", brick);
  Renderer* b = MakeRenderer("B", brick);

  Material* own = a->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, brick);
  EXPECT_EQ(own->name(), "Brick (Instance)");
  EXPECT_EQ(own->shader(), brick->shader());
  EXPECT_EQ(own->color(), brick->color());
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_EQ(a->material(), own);  // made once
  EXPECT_EQ(b->sharedMaterial(), brick);

  own->SetColor(Color(0, 1, 0));
  EXPECT_EQ(a->EffectiveColor("_Color"), Color(0, 1, 0));
  EXPECT_EQ(b->EffectiveColor("_Color"), Color(1, 0, 0));
  EXPECT_EQ(brick->color(), Color(1, 0, 0));

  // Giving the renderer a shared material back means the next access copies that one.
  a->SetSharedMaterial(brick);
  // The copy is made from what the slot holds now, so it is red again; the earlier green copy is
  // not reused.
  Material* second = a->material();
  EXPECT_NE(second, own);
  EXPECT_EQ(second->color(), Color(1, 0, 0));

  // A run-time copy goes with Destroy; the renderer's slot then reads as empty.
  Destroy(second);
  Step();
  EXPECT_EQ(a->sharedMaterial(), nullptr);
  // An empty slot stays empty: material() does not go back to the brick it once copied.
  EXPECT_EQ(a->material(), nullptr);
}

// A null slot stays null and keeps its place, so slot numbers still match after copying. The
// copies are stored back in the slots, so a second materials() call returns the same ones.
TEST_F(RenderingTest, EverySlotGetsItsOwnCopy) {
  auto* brick = Resources::Load<Material>("Materials/Brick");
  auto* plain = Material::Create(Shader::Find("Plain"));
  Renderer* r = MakeRenderer("Multi", nullptr);
  r->SetSharedMaterials({brick, nullptr, plain});
  auto copies = r->materials();
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_NE(copies[0], brick);
  EXPECT_EQ(copies[1], nullptr);
  EXPECT_NE(copies[2], plain);
  EXPECT_EQ(r->sharedMaterials(), copies);
  EXPECT_EQ(r->materials(), copies);
}

// A lookup goes from the renderer's block to its material and then to the shader's default. For a,
// _Cut comes from the block (0.5) and _CutDirection from the brick; for b, _Cut falls through to
// the shader's -1.
TEST_F(RenderingTest, PropertyBlockOverridesOneRendererOnly) {
  auto* brick = Resources::Load<Material>("Materials/Brick");
  Renderer* a = MakeRenderer("A", brick);
  Renderer* b = MakeRenderer("B", brick);

  MaterialPropertyBlock tint;
  tint.SetColor("_Color", Color(0, 0, 1));
  tint.SetFloat("_Cut", 0.5f);
  a->SetPropertyBlock(tint);
  tint.SetColor("_Color", Color(1, 1, 0));  // the renderer took a copy
  EXPECT_TRUE(a->HasPropertyBlock());
  EXPECT_FALSE(b->HasPropertyBlock());

  EXPECT_EQ(a->EffectiveColor("_Color"), Color(0, 0, 1));
  EXPECT_EQ(a->EffectiveFloat("_Cut"), 0.5f);
  EXPECT_EQ(a->EffectiveVector("_CutDirection"), (Vector4{0, 1, 0, 0}));  // not overridden: the material's
  EXPECT_EQ(b->EffectiveColor("_Color"), Color(1, 0, 0));
  EXPECT_EQ(b->EffectiveFloat("_Cut"), -1);
  EXPECT_EQ(brick->color(), Color(1, 0, 0));
  EXPECT_EQ(a->sharedMaterial(), brick);  // a block makes no copy

  MaterialPropertyBlock out;
  out.SetFloat("_Stale", 1);
  a->GetPropertyBlock(out);
  EXPECT_FALSE(out.HasFloat("_Stale"));  // replaced, not merged
  EXPECT_EQ(out.GetColor("_Color"), Color(0, 0, 1));

  // Setting an empty block is how overrides are removed: the renderer then reports no block and
  // the brick's red shows again.
  a->SetPropertyBlock(MaterialPropertyBlock());
  EXPECT_FALSE(a->HasPropertyBlock());
  EXPECT_EQ(a->EffectiveColor("_Color"), Color(1, 0, 0));
}

TEST_F(RenderingTest, TemplateRenderersLoadTheirMaterialsAndMeshAndShareThemInClones) {
  WriteAsset("Resources/Meshes/Tall.json",
             R"({"type": "Engine.Mesh", "bounds": {"center": [0, 1, 0], "size": [1, 2, 1]}})");
  WriteAsset("Resources/Parts/Column.json",
             R"({"gameObject": {"name": "Column", "id": 1, "position": [0, 4, 0],
      "components": [{"type": "Engine.MeshFilter", "id": 2, "mesh": "Meshes/Tall"},
                     {"type": "Engine.MeshRenderer", "id": 3, "enabled": false,
                      "material": "Materials/Brick"}],
      "children": [{"name": "Cap", "id": 4, "components": [{"type": "Engine.Renderer", "id": 5,
          "materials": ["Materials/Brick", "Materials/Brick"],
          "localBounds": {"center": [0, 0, 0], "size": [3, 1, 3]}}]}]}})");
  auto* tpl = Resources::Load<GameObject>("Parts/Column");
  ASSERT_NE(tpl, nullptr);
  GameObject* clone = Instantiate(tpl);
  ASSERT_NE(clone, nullptr);
  auto* body = clone->GetComponent<MeshRenderer>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->enabled());
  EXPECT_EQ(body->sharedMaterial(), Resources::Load<Material>("Materials/Brick"));
  // The mesh centre at y 1 plus the column's position at y 4 gives 5. The bounds are right
  // although the renderer is disabled.
  ExpectBounds(body->bounds(), {0, 5, 0}, {1, 2, 1}, "column");
  auto* cap = clone->transform()->Find("Cap")->gameObject()->GetComponent<Renderer>();
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->sharedMaterials().size(), 2u);
  // The cap's file form gives no position, so it sits at the column's origin, y 4.
  ExpectBounds(cap->bounds(), {0, 4, 0}, {3, 1, 3}, "cap");

  // A run-time material in a clone is the same material, not a copy.
  Material* own = body->material();
  // The clone's slot already holds its own copy when it is cloned, so both renderers share that
  // copy until the second one asks for material().
  GameObject* second = Instantiate(clone);
  EXPECT_EQ(second->GetComponent<MeshRenderer>()->sharedMaterial(), own);
  EXPECT_NE(second->GetComponent<MeshRenderer>()->material(), own);  // its own access makes its own
}

TEST_F(RenderingTest, MaterialFileFormRoundTrips) {
  auto* brick = Resources::Load<Material>("Materials/Brick");
  // Changed in memory only, and to a value unlike the shader's -1, so a float lost in writing or
  // reading would show up.
  brick->SetFloat("_Cut", 0.75f);
  JsonDocument doc;
  {
    FieldVisitor w(FieldVisitor::Mode::Write, doc, doc.GetAllocator(), nullptr);
    brick->Fields(w);
  }
  // The written fields form a complete object, so substr(1) drops its opening brace and the type
  // entry is joined on in front. This needs at least one written field, or the comma would be left
  // dangling.
  WriteAsset("Resources/Materials/Copy.json",
             "{\"type\": \"Engine.Material\", " + Json::Write(doc).substr(1));
  auto* copy = Resources::Load<Material>("Materials/Copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->shader(), brick->shader());
  EXPECT_EQ(copy->GetFloat("_Cut"), 0.75f);
  EXPECT_EQ(copy->GetInt("_Mode"), 2);
  EXPECT_EQ(copy->color(), Color(1, 0, 0));
  EXPECT_EQ(copy->GetVector("_CutDirection"), (Vector4{0, 1, 0, 0}));
  EXPECT_EQ(copy->mainTexture(), brick->mainTexture());
}

// HasTexture says whether the material names a texture, not whether it loaded, so it stays true
// here while the texture itself is null.
TEST_F(RenderingTest, MissingTextureIsNullWithAWarning) {
  WriteAsset(
      "Resources/Materials/Bare.json",
      R"({"type": "Engine.Material", "shader": "Plain", "textures": {"_MainTex": "Textures/Nowhere"}})");
  auto* bare = Resources::Load<Material>("Materials/Bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->HasTexture("_MainTex"));
  EXPECT_EQ(bare->mainTexture(), nullptr);
  EXPECT_EQ(LogCount(LogLevel::Warning, "Textures/Nowhere"), 1);
}

// Offset and scale share one vector named after the texture plus "_ST": scale in x and y, offset
// in z and w. Each setter must keep the other half, and an unset scale reads as 1, not 0. The
// material has no shader, so these defaults do not come from one.
TEST_F(RenderingTest, ATexturesPlacementDefaultsToItsWholeUnshiftedPicture) {
  Material* m = Material::Create(static_cast<Shader*>(nullptr));
  EXPECT_EQ(m->mainTextureOffset(), (Vector2{0, 0}));
  EXPECT_EQ(m->GetTextureScale(Material::kMainTexture), (Vector2{1, 1}));
  m->SetMainTextureOffset({0, 0.25f});
  m->SetTextureScale(Material::kMainTexture, {2, 3});
  EXPECT_EQ(m->mainTextureOffset(), (Vector2{0, 0.25f}));  // setting the scale kept the offset
  EXPECT_EQ(m->GetVector("_MainTex_ST"), (Vector4{2, 3, 0, 0.25f}));
  EXPECT_EQ(m->GetTextureOffset("_BumpMap"), (Vector2{0, 0}));  // other textures have their own
}
