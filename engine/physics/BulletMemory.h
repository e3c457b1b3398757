#pragma once
// Bullet's memory from kept free lists (see BulletMemory.cpp).

namespace engine::physics {

/// Routes all of Bullet's allocations through the kept free lists, once per process; it
/// runs while the program starts, before any Bullet object exists (blocks made before and
/// freed after would go to the wrong allocator). Returns true.
bool KeepBulletMemory();

}  // namespace engine::physics
