// The sample disc: the data tree the game plays from ("QUELFIRE/ART/GFX",
// "QUELFIRE/MOVIES", "QUELFIRE/AUDIO/SFX", upper-case names), written from
// generated pictures and sounds by one module per kind of content. The
// table kDiscContent lists the modules in the order they run; a new kind of
// content adds its module and a row there.
//
// Every module is deterministic: the same tree, byte for byte, on every run.
#pragma once

#include <string>
#include <vector>

#include "tools/hiff.h"

namespace disc {

// The disc's folders, as the game names them below its root.
constexpr const char* kGfxFolder = "QUELFIRE/ART/GFX";
constexpr const char* kMovieFolder = "QUELFIRE/MOVIES";
constexpr const char* kSfxFolder = "QUELFIRE/AUDIO/SFX";

// The tree being written: a host folder that stands for the disc's root, and
// how many files may be made at once (each file's bytes are the same however
// many).
struct DiscTree {
  std::string root;
  int jobs = 1;
};

// Writes `bytes` as `path` below the root ("QUELFIRE/MOVIES/1M1S.NMM"),
// making its folders; false (with a message on standard error) when it
// cannot be written whole.
bool WriteDiscFile(const DiscTree& tree, const std::string& path, const tools::Bytes& bytes);

// One kind of content: its name (for messages) and its writer.
struct DiscContent {
  const char* name;
  bool (*write)(const DiscTree& tree);
};
extern const std::vector<DiscContent> kDiscContent;

// Runs work(0) .. work(count - 1) on up to `jobs` threads; false when one of
// them returned false.
bool ForEachJob(int jobs, size_t count, bool (*work)(const DiscTree& tree, size_t index), const DiscTree& tree);

// Writes every kind of content into `root` (made when missing), making up to
// `jobs` files at once; false when one of them failed.
bool WriteDisc(const std::string& root, int jobs = 1);

}  // namespace disc
