// The sample disc's tree and its table of content modules (disc.h).
#include "tools/disc/disc.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "tools/disc/attract.h"
#include "tools/disc/banks.h"
#include "tools/disc/fts.h"
#include "tools/disc/menus.h"
#include "tools/disc/movies.h"
#include "tools/disc/roomframes.h"
#include "tools/disc/rooms.h"
#include "tools/disc/scores.h"
#include "tools/disc/sfxbank.h"

namespace disc {

// Creates the folder tree and then runs the table's writers one after another, in row order. A
// writer gets the DiscTree and can hand its files to WriteDiscFile and spread them over threads
// with ForEachJob. Failures travel back as false with a message, and a failed writer does not stop
// the later ones.
const std::vector<DiscContent> kDiscContent = {
    {"sound effects", WriteSoundEffects},
    {"movies", WriteMovies},
    {"frame-to-shoot tables", WriteFrameToShoot},
    {"menu art", WriteMenuArt},
    {"graphics banks", WriteGraphicsBanks},
    {"score pictures", WriteScorePictures},
    {"attract pictures", WriteAttractPictures},
    {"room backgrounds", WriteRoomBackgrounds},
    {"room first frames", WriteRoomFirstFrames},
};

bool WriteDiscFile(const DiscTree& tree, const std::string& path, const tools::Bytes& bytes) {
  const std::filesystem::path full = std::filesystem::path(tree.root) / path;
  std::error_code ec;
  std::filesystem::create_directories(full.parent_path(), ec);
  // The error code is tested, not the return value, because create_directories also returns false
  // when the folder already exists.
  if (ec || !tools::WriteBytes(full.string(), bytes)) {
    std::fprintf(stderr, "quelfire_disc: cannot write %s\n", full.string().c_str());
    return false;
  }
  return true;
}

// Indices are handed out from a shared counter, so the order of the calls is not fixed and `work`
// must bear running on several threads at once. A failure does not stop the remaining indices.
bool ForEachJob(int jobs, size_t count, bool (*work)(const DiscTree& tree, size_t index), const DiscTree& tree) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto worker = [&] {
    for (size_t i = next++; i < count; i = next++)
      if (!work(tree, i)) ok = false;
  };
  std::vector<std::thread> threads;
  // Counting starts at 1 because the calling thread works too: 8 jobs for 3 items start 2 threads.
  for (int j = 1; j < jobs && size_t(j) < count; ++j) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
  return ok;
}

bool WriteDisc(const std::string& root, int jobs) {
  // The tree's folders, there even while a folder has no files yet.
  for (const char* folder : {kGfxFolder, kMovieFolder, kSfxFolder}) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(root) / folder, ec);
    if (ec) {
      std::fprintf(stderr, "quelfire_disc: cannot make %s/%s\n", root.c_str(), folder);
      return false;
    }
  }
  const DiscTree tree{root, jobs < 1 ? 1 : jobs};
  bool ok = true;
  for (const DiscContent& content : kDiscContent) {
    if (!content.write(tree)) {
      std::fprintf(stderr, "quelfire_disc: the %s could not be written\n", content.name);
      ok = false;
    }
  }
  return ok;
}

}  // namespace disc
