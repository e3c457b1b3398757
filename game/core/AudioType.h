#pragma once

namespace Quillmarch {

/// Which source a sound plays on: the music source or the pool of effect sources.
enum class AudioType { Bgm = 0, Se = 1 };

}  // namespace Quillmarch
