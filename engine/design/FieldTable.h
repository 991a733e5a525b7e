// A scene component's fields named once: a table of (name, member) drives both the check of the names a
// scene file may give the component and the filling of each member, the way a class registry lists a
// property once. The member's type says how it is filled: an object (Ref<GameObject>) or a list of them,
// a component of the named object (Ref<T>) or one per path, an int, a number or a text.
//
//   using P = ShopPage;
//   static const FieldTable<P> kFields = {KV_FIELD(backButton), KV_FIELD(windowDesText)};
//   P* page = kFields.Build(obj, f);  // null once a field is refused (the error names it)
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/design/DesignComponents.h"

namespace engine::design {

template <class C>
struct Field {
  const char* name;
  std::function<bool(Fields&, GameObject&, C&)> fill;
};

namespace detail {
template <class T>
struct RefOf : std::false_type {};
template <class T>
struct RefOf<Ref<T>> : std::true_type {};
template <class T>
struct RefsOf : std::false_type {};
template <class T>
struct RefsOf<std::vector<Ref<T>>> : std::true_type {};
}  // namespace detail

// The field `name` filling member `member` (of C or of a base of it).
template <class C, class B, class M>
Field<C> MakeField(const char* name, M B::*member) {
  static_assert(std::is_base_of_v<B, C>, "the member belongs to the component or a base of it");
  return {name, [name, member](Fields& f, GameObject& obj, C& c) {
            M& out = c.*member;
            if constexpr (std::is_same_v<M, Ref<GameObject>>)
              return LinkObject(f, name, obj, out);
            else if constexpr (std::is_same_v<M, std::vector<Ref<GameObject>>>)
              return LinkObjects(f, name, obj, out);
            else if constexpr (detail::RefOf<M>::value)
              return Link(f, name, obj, out);
            else if constexpr (detail::RefsOf<M>::value)
              return LinkEach(f, name, obj, out);
            else if constexpr (std::is_same_v<M, int>)
              return f.Int(name, out);
            else if constexpr (std::is_same_v<M, float>)
              return f.Number(name, out);
            else if constexpr (std::is_same_v<M, std::string>)
              return f.Text(name, out);
            else
              static_assert(sizeof(M) == 0, "no way to fill a member of this type from a scene file");
          }};
}

template <class C>
class FieldTable {
 public:
  FieldTable(std::initializer_list<Field<C>> fields) : fields_(fields) {
    for (const Field<C>& field : fields_) names_.push_back(field.name);
  }
  // A copy with more fields after these (a page's own after those its kind shares).
  FieldTable With(std::initializer_list<Field<C>> more) const {
    FieldTable out = *this;
    for (const Field<C>& field : more) {
      out.fields_.push_back(field);
      out.names_.push_back(field.name);
    }
    return out;
  }
  // Adds C to `obj` and fills it; a field the table does not name refuses the file before anything is
  // added. Null when a field is refused.
  C* Build(GameObject& obj, Fields& f) const {
    if (!f.Only(names_)) return nullptr;
    C* component = obj.AddComponent<C>();
    for (const Field<C>& field : fields_)
      if (!field.fill(f, obj, *component)) return nullptr;
    return component;
  }

 private:
  std::vector<Field<C>> fields_;
  std::vector<const char*> names_;
};

}  // namespace engine::design

// A field whose name in the file is the member's name, of the component type `P` in scope.
#define KV_FIELD(member) ::engine::design::MakeField<P>(#member, &P::member)
