// Buffered file reading (the mmio calls of mmsystem.h) over the Files face:
// each open file keeps a descriptor, its read position and a read buffer.
// Handles are checked against the open files, so a stale one fails; each
// file has its own lock, so that one thread may set the buffer while another
// reads.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/files.h"
#include "platform/mmsystem.h"

struct HMMIO__ {
  std::mutex mutex;
  int fd = -1;
  long long pos = 0;         // the reader's position in the file
  long long diskPos = 0;     // the descriptor's position
  std::vector<char> buffer;  // empty: unbuffered
  long long bufferAt = 0;    // file offset of buffer[0]
  size_t bufferBytes = 0;    // valid bytes in the buffer
};

namespace {

// The largest read buffer handed out; a larger request fails and keeps the
// buffer there was.
constexpr LONG kMaxBuffer = 4 * 1024 * 1024;
constexpr long long kMaxPosition = 0x7FFFFFFF;
constexpr MMRESULT kNoError = 0;

std::mutex gOpenMutex;
std::map<HMMIO, std::shared_ptr<HMMIO__>> gOpen;

std::shared_ptr<HMMIO__> Find(HMMIO h) {
  std::lock_guard<std::mutex> lock(gOpenMutex);
  auto it = gOpen.find(h);
  return it == gOpen.end() ? nullptr : it->second;
}

// Reads up to `count` bytes at `at` straight from the descriptor. Caller holds
// the file's lock.
long long ReadAt(HMMIO__& f, long long at, char* dst, size_t count) {
  if (f.diskPos != at) {
    if (_lseek(f.fd, long(at), SEEK_SET) != long(at)) return -1;
    f.diskPos = at;
  }
  int n = _read(f.fd, dst, unsigned(count));
  if (n < 0) return -1;
  f.diskPos += n;
  return n;
}

}  // namespace

HMMIO mmioOpenA(const char* fileName, MMIOINFO* info, DWORD openFlags) {
  auto fail = [info](UINT error) -> HMMIO {
    if (info) info->wErrorRet = error;
    return nullptr;
  };
  if (fileName == nullptr) return fail(MMIOERR_CANNOTOPEN);
  if (openFlags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE)) return fail(MMIOERR_CANNOTOPEN);
  LONG bufferSize = 0;
  if (openFlags & MMIO_ALLOCBUF) {
    bufferSize = info && info->cchBuffer > 0 ? info->cchBuffer : MMIO_DEFAULTBUFFER;
    if (bufferSize > kMaxBuffer) return fail(MMIOERR_OUTOFMEMORY);
  }
  auto f = std::make_shared<HMMIO__>();
  f->fd = _open(fileName, _O_RDONLY | _O_BINARY);
  if (f->fd < 0) return fail(MMIOERR_FILENOTFOUND);
  f->buffer.resize(size_t(bufferSize));
  if (info) info->wErrorRet = kNoError;
  std::lock_guard<std::mutex> lock(gOpenMutex);
  HMMIO h = f.get();
  gOpen.emplace(h, std::move(f));
  return h;
}

LONG mmioRead(HMMIO file, char* buffer, LONG count) {
  auto f = Find(file);
  if (!f || count < 0 || (buffer == nullptr && count > 0)) return -1;
  std::lock_guard<std::mutex> lock(f->mutex);
  long long total = 0;
  while (total < count) {
    const long long want = count - total;
    if (f->pos >= f->bufferAt && f->pos < f->bufferAt + (long long)f->bufferBytes) {
      long long k = std::min<long long>(want, f->bufferAt + (long long)f->bufferBytes - f->pos);
      std::memcpy(buffer + total, f->buffer.data() + (f->pos - f->bufferAt), size_t(k));
      f->pos += k;
      total += k;
      continue;
    }
    long long n;
    if (f->buffer.empty() || want >= (long long)f->buffer.size()) {
      n = ReadAt(*f, f->pos, buffer + total, size_t(want));
      if (n > 0) {
        f->pos += n;
        total += n;
      }
    } else {
      n = ReadAt(*f, f->pos, f->buffer.data(), f->buffer.size());
      if (n > 0) {
        f->bufferAt = f->pos;
        f->bufferBytes = size_t(n);
      }
    }
    if (n < 0) return total > 0 ? LONG(total) : -1;
    if (n == 0) break;  // the end of the file
  }
  return LONG(total);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
  auto f = Find(file);
  if (!f) return -1;
  std::lock_guard<std::mutex> lock(f->mutex);
  long long base;
  switch (origin) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = f->pos;
      break;
    case SEEK_END: {
      long end = _lseek(f->fd, 0, SEEK_END);
      if (end < 0) return -1;
      f->diskPos = end;
      base = end;
      break;
    }
    default:
      return -1;
  }
  long long at = base + offset;
  if (at < 0 || at > kMaxPosition) return -1;
  f->pos = at;
  return LONG(at);
}

MMRESULT mmioSetBuffer(HMMIO file, char* buffer, LONG size, UINT /*flags*/) {
  auto f = Find(file);
  if (!f || buffer != nullptr || size < 0) return MMSYSERR_INVALPARAM;
  if (size > kMaxBuffer) return MMIOERR_OUTOFMEMORY;
  std::lock_guard<std::mutex> lock(f->mutex);
  std::vector<char> fresh;
  try {
    fresh.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    return MMIOERR_OUTOFMEMORY;
  }
  f->buffer.swap(fresh);
  f->bufferBytes = 0;  // the position stays; the next read refills
  return kNoError;
}

MMRESULT mmioClose(HMMIO file, UINT /*flags*/) {
  std::shared_ptr<HMMIO__> f;
  {
    std::lock_guard<std::mutex> lock(gOpenMutex);
    auto it = gOpen.find(file);
    if (it == gOpen.end()) return MMSYSERR_INVALPARAM;
    f = std::move(it->second);
    gOpen.erase(it);
  }
  std::lock_guard<std::mutex> lock(f->mutex);
  _close(f->fd);
  f->fd = -1;
  return kNoError;
}
