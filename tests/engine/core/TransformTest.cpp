/*
 * Checks how transforms turn local values into world values and back, and how the object tree
 * behaves. The first test needs only quaternion maths; the others create an App before any object,
 * then build small trees and compare both sides of a relation, such as a local value set and a
 * world value read. Floating results go through one tolerant comparison, while tree structure is
 * compared by pointer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using ::testing::ElementsAre;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerRoundTripsAndRotatesInZThenXThenY) {
  for (Vector3 e : {Vector3{0, 0, 0}, Vector3{0, 0, 90}, Vector3{0, 180, 0}, Vector3{30, 45, 60},
                    Vector3{10, 350, 270}, Vector3{300, 20, 5}}) {
    // The x angles stay clear of 90 to 270 and all angles lie in 0 to 360, because another triple
    // could describe the same turn and the comparison is by number.
    ExpectNear(Quaternion::Euler(e).eulerAngles(), e, 1e-3f);
  }
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}, {0, 1, 0});
  ExpectNear(Quaternion::Euler(0, 180, 0) * Vector3{1, 0, 0}, {-1, 0, 0});  // mirror about the vertical
  // z first: (1,0,0) -> z90 -> (0,1,0) -> x90 -> (0,0,1)
  ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3{1, 0, 0}, {0, 0, 1});
  // With x at 90 the y and z turns share an axis, so many triples give one rotation. The recovered
  // angles are therefore judged by what they do to a vector.
  Vector3 gimbal = Quaternion::Euler(90, 30, 0).eulerAngles();
  ExpectNear(Quaternion::Euler(gimbal) * Vector3{1, 2, 3}, Quaternion::Euler(90, 30, 0) * Vector3{1, 2, 3});
}

TEST(Transforms, WorldFromLocalThroughParents) {
  engine::App app;
  Transform* p = GameObject::Create("p")->transform();
  Transform* c = GameObject::Create("c")->transform();
  c->SetParent(p, false);
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 0, 90});
  p->SetLocalScale({2, 2, 1});
  c->SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then offset: (1,0,0) becomes (2,0,0), then (0,2,0), then (10,2,0).
  ExpectNear(c->position(), {10, 2, 0});
  ExpectNear(c->lossyScale(), {2, 2, 1});
  EXPECT_NEAR(c->eulerAngles().z, 90, 1e-3);
  c->SetPosition({10, 4, 0});
  // The inverse path: (10,4,0) less (10,0,0) is (0,4,0), turned back to (4,0,0) and halved to
  // (2,0,0).
  ExpectNear(c->localPosition(), {2, 0, 0});
  ExpectNear(p->InverseTransformPoint(p->TransformPoint({3, -1, 2})), {3, -1, 2});
  EXPECT_EQ(c->localEulerAngles(), Vector3(0, 0, 0));  // as set
}

TEST(Transforms, SetParentKeepsWorldPositionOrLocal) {
  engine::App app;
  Transform* p = GameObject::Create("p")->transform();
  p->SetPosition({5, 5, 0});
  p->SetEulerAngles({0, 0, 180});
  Transform* c = GameObject::Create("c")->transform();
  c->SetPosition({6, 5, 0});
  c->SetParent(p);  // keeps the world position
  ExpectNear(c->position(), {6, 5, 0});
  // The world offset from the parent is (1,0,0), and undoing the half turn makes it (-1,0,0).
  ExpectNear(c->localPosition(), {-1, 0, 0});
  // The fold makes a reading of 360 count as 0.
  EXPECT_NEAR(std::fmod(c->eulerAngles().z + 360, 360), 0, 1e-3);
  c->SetParent(nullptr, false);  // keeps the local values
  ExpectNear(c->position(), {-1, 0, 0});
  Transform* d = GameObject::Create("d")->transform();
  d->SetLocalPosition({1, 1, 1});
  d->SetParent(p, false);
  ExpectNear(d->localPosition(), {1, 1, 1});
}

TEST(Transforms, ChildrenInOrderPathsAndRefusedCycles) {
  engine::App app;
  Transform* root = GameObject::Create("Image")->transform();
  Transform* a = GameObject::Create("Buttons")->transform();
  Transform* b = GameObject::Create("BuyLife")->transform();
  Transform* price = GameObject::Create("Price")->transform();
  Transform* second = GameObject::Create("Second")->transform();
  a->SetParent(root);
  b->SetParent(a);
  price->SetParent(b);
  second->SetParent(root);
  EXPECT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->GetChild(0), a);
  EXPECT_EQ(root->GetChild(1), second);
  EXPECT_EQ(root->Find("Buttons/BuyLife/Price"), price);
  EXPECT_EQ(root->Find("Buttons/Nope"), nullptr);
  // This path starts with the root's own name, whereas Transform::Find starts below the transform
  // it is called on.
  EXPECT_EQ(GameObject::Find("Image/Buttons/BuyLife/Price"), price->gameObject());
  EXPECT_EQ(GameObject::Find("/Buttons/BuyLife"), nullptr);  // not a root
  EXPECT_EQ(price->root(), root);
  second->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), second);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  // The capture must exist before the refused call to see its error.
  engine::LogCapture log;
  root->SetParent(price);  // a cycle: refused
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SetParent"));
  EXPECT_EQ(root->GetChild(5), nullptr);
  // Destroying a child removes it from its parent.
  engine::DestroyImmediate(second->gameObject());
  EXPECT_EQ(root->childCount(), 1);
  // A child under an inactive parent is inactive in the hierarchy.
  root->gameObject()->SetActive(false);
  EXPECT_TRUE(price->gameObject()->activeSelf());
  EXPECT_FALSE(price->gameObject()->activeInHierarchy());
  // Lookup by name passes over objects inactive in the hierarchy, though this one still exists.
  EXPECT_EQ(GameObject::Find("Price"), nullptr);
  app.Step(1.0 / 60);
}

}  // namespace
