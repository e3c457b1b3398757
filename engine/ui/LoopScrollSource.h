#pragma once
// What a recycling list asks of its owner: cells to show (and to take back when they
// scroll out of view) and the data of the item at an index. The two are kept together
// because an owner nearly always implements both. In an endless list the index runs on
// past any data count (and below 0): the owner wraps it.
namespace engine {

class GameObject;
class Transform;

class ILoopScrollPrefabSource {
 public:
  virtual ~ILoopScrollPrefabSource() = default;
  /// A cell object for item `index` (new or reused); the list parents and places it.
  virtual GameObject* GetObject(int index) = 0;
  /// A cell the list no longer shows; the owner deactivates, keeps or destroys it.
  virtual void ReturnObject(Transform& cell) = 0;
};

class ILoopScrollDataSource {
 public:
  virtual ~ILoopScrollDataSource() = default;
  /// Fills `cell` with the data of item `index`.
  virtual void ProvideData(Transform& cell, int index) = 0;
};

}  // namespace engine
