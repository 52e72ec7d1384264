// The drive map and file access of the platform layer: drive types and the
// program's file name, case-insensitive resolution that stays inside its
// drive, the map built from QUELFIRE_CD and the mounted optical media, and
// reading through the C runtime's and KERNEL32's calls.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// byte i of a pattern file
uint8_t Pattern(size_t i) { return uint8_t((i * 31 + 7) & 0xFF); }

// Fills the file with Pattern bytes, so a byte read back shows which offset it came from. The
// pattern repeats after 256 bytes. Missing parent folders are created first, because the stream
// does not create them.
void WriteFile(const fs::path& path, size_t size) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  for (size_t i = 0; i < size; ++i) out.put(char(Pattern(i)));
}

// C: the program's folder, D: and E: two CD folders, all in a temporary
// folder; "outside" lies next to them, out of every drive.
class Drives : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = (fs::temp_directory_path() / "quelfire-files-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so it needs the writable string.
    // If it fails, root_ stays empty and TearDown never sees the unexpanded template.
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    root_ = base;
    for (const char* d : {"prog", "cd1", "cd2", "outside"}) fs::create_directories(root_ / d);
    // The position in the list gives the letter: cd1 becomes D: and cd2 becomes E:.
    plat::SetDriveMap((root_ / "prog").string(), {(root_ / "cd1").string(), (root_ / "cd2").string()});
  }
  void TearDown() override {
    // The map is shared by the whole process, so it is reset before its folders vanish; otherwise
    // a later test could see drives that point at deleted folders.
    plat::ResetDriveMap();
    std::error_code ignored;
    // remove_all deletes symbolic links themselves without following them, and with an error_code
    // it reports failure there instead of throwing.
    fs::remove_all(root_, ignored);
  }
  std::string Host(const std::string& relative) const { return (root_ / relative).string(); }
  fs::path root_;
};

TEST_F(Drives, DriveTypesFollowTheMap) {
  // A root is a letter of either case and a colon, with at most one slash or backslash after it. A
  // null root gives the answer for C:, while an empty string, a bare letter or a path below the
  // root gives DRIVE_NO_ROOT_DIR.
  struct Case {
    const char* root;
    UINT type;
  } cases[] = {
      {"C:\\", DRIVE_FIXED},        {"c:\\", DRIVE_FIXED},      {nullptr, DRIVE_FIXED},
      {"D:\\", DRIVE_CDROM},        {"e:/", DRIVE_CDROM},       {"E:", DRIVE_CDROM},
      {"F:\\", DRIVE_NO_ROOT_DIR},  {"A:\\", DRIVE_NO_ROOT_DIR}, {"Z:\\", DRIVE_NO_ROOT_DIR},
      {"D:\\X", DRIVE_NO_ROOT_DIR}, {"D", DRIVE_NO_ROOT_DIR},   {"", DRIVE_NO_ROOT_DIR},
      {"1:\\", DRIVE_NO_ROOT_DIR},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << (c.root ? c.root : "NULL");
}

TEST_F(Drives, ProgramFileIsOnDriveC) {
  char name[100];
  // The returned length leaves out the terminator: 3 for "C:\", 8 for the name and 4 for ".EXE"
  // make 15.
  EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof name), 15u);
  EXPECT_STREQ(name, "C:\\QUELFIRE.EXE");
  char small[5];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);  // cut: the size
  // Five bytes hold four characters and the terminator, so the cut name is still a valid string.
  EXPECT_STREQ(small, "C:\\Q");
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 0), 0u);
}

TEST_F(Drives, NamesAreFoundWhateverTheirCase) {
  WriteFile(root_ / "cd2/QUELFIRE/Movies/1m1S.NMM", 4);
  // The result must carry the spelling on disk, not the one asked for; mixed slashes and a doubled
  // separator change nothing.
  std::string expect = Host("cd2/QUELFIRE/Movies/1m1S.NMM");
  for (const char* path : {"E:\\quelfire\\movies\\1m1s.nmm", "e:/QUELFIRE/MOVIES/1M1S.NMM",
                           "E:\\QUELFIRE\\\\Movies/1m1S.NMM"}) {
    std::string host;
    EXPECT_TRUE(plat::ResolveDrivePath(path, &host)) << path;
    EXPECT_EQ(host, expect) << path;
  }
  // Of names differing only in case, the exact one, else the first by byte order.
  WriteFile(root_ / "cd1/a.txt", 1);
  // Both files can exist only on a case-sensitive host file system. "a.Txt" below matches neither
  // exactly, and 'A' (0x41) sorts before 'a' (0x61), so A.TXT is taken.
  WriteFile(root_ / "cd1/A.TXT", 1);
  std::string host;
  ASSERT_TRUE(plat::ResolveDrivePath("D:\\a.txt", &host));
  EXPECT_EQ(host, Host("cd1/a.txt"));
  ASSERT_TRUE(plat::ResolveDrivePath("D:\\a.Txt", &host));
  EXPECT_EQ(host, Host("cd1/A.TXT"));
  // Without a letter: the root of C:.
  WriteFile(root_ / "prog/PROG.DAT", 1);
  for (const char* path : {"\\prog.dat", "prog.dat"}) {
    ASSERT_TRUE(plat::ResolveDrivePath(path, &host)) << path;
    EXPECT_EQ(host, Host("prog/PROG.DAT"));
  }
}

TEST_F(Drives, PathsThatLeaveTheirDriveOrNameNothingAreRefused) {
  WriteFile(root_ / "cd2/QUELFIRE/MOVIES/1M1S.NMM", 4);
  WriteFile(root_ / "outside/SECRET", 4);
  fs::create_directory_symlink(root_ / "outside", root_ / "cd2/OUT");
  fs::create_symlink(root_ / "outside/SECRET", root_ / "cd2/LINK");
  fs::create_directory_symlink(root_ / "cd2/QUELFIRE", root_ / "cd2/INNER");
  // The first two paths would reach an existing file if the dots were followed, so the "." and
  // ".." parts themselves cause the refusal. OUT and LINK exist on the drive but lead outside it.
  for (const char* path : {
           "E:\\QUELFIRE\\..\\QUELFIRE\\MOVIES\\1M1S.NMM",
           "E:\\.\\QUELFIRE\\MOVIES\\1M1S.NMM",
           "E:\\..\\outside\\SECRET",
           "E:/QUELFIRE/MOVIES/..",
           "E:\\OUT\\SECRET",
           "E:\\LINK",
           "E:\\QUELFIRE\\MOVIES\\NONE.NMM",
           "F:\\QUELFIRE",
       }) {
    // The preset text shows that a refused path leaves the output string alone.
    std::string host = "unchanged";
    EXPECT_FALSE(plat::ResolveDrivePath(path, &host)) << path;
    EXPECT_EQ(host, "unchanged");
    EXPECT_EQ(_open(path, _O_RDONLY | _O_BINARY), -1) << path;
  }
  std::string host;
  EXPECT_TRUE(plat::ResolveDrivePath("E:\\inner\\movies\\1m1s.nmm", &host));  // a link inside is fine
}

TEST(DriveMap, CdFoldersComeFromTheEnvironment) {
  const char* old = std::getenv("QUELFIRE_CD");
  // Copied before setenv, which may invalidate the pointer from getenv. Afterwards old only tells
  // whether the variable was set, so that unset and empty are restored differently.
  std::string saved = old ? old : "";
  // The empty entry between the two colons takes no letter, so the second folder becomes E: and
  // not F:.
  setenv("QUELFIRE_CD", "/first/disc::/second disc", 1);
  plat::ResetDriveMap();
  EXPECT_EQ(plat::DriveFolder('D'), "/first/disc");
  EXPECT_EQ(plat::DriveFolder('e'), "/second disc");
  EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_CDROM);
  char exe[4096];
  // readlink adds no terminator; the string is therefore built from the returned length.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(plat::DriveFolder('C'), fs::path(std::string(exe, size_t(n))).parent_path().string());
  EXPECT_EQ(plat::DriveFolder('B'), "");
  if (old) {
    setenv("QUELFIRE_CD", saved.c_str(), 1);
  } else {
    unsetenv("QUELFIRE_CD");
  }
  // Rebuilds the map from the restored environment; without this, later tests would keep the two
  // made-up folders.
  plat::ResetDriveMap();
}

TEST(DriveMap, OpticalMediaAreTakenFromTheMountTable) {
  const std::string mounts =
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "/dev/sr1 /mnt/cd iso9660 ro 0 0\n"
      "/dev/sr0 /media/user/GAME\\040DISC iso9660 ro,nosuid 0 0\n"
      "/dev/sdb1 /media/user/STICK vfat rw 0 0\n"
      "/dev/sr2 /run/media/user/DVD udf ro 0 0\n"
      "/dev/sr3 /home/user/iso iso9660 ro 0 0\n"
      "/dev/sr4 /mediaplayer iso9660 ro 0 0\n"
      "/dev/sr5 /mnt iso9660 ro 0 0\n"
      "broken line\n";
  // Only iso9660 and udf mounts count, and only at or below the media folders: /mediaplayer merely
  // shares a prefix, while /mnt itself is accepted. Entries under /media and /run/media come
  // before those of /mnt, although /mnt/cd stands first in the table, and \040 is decoded to a
  // space.
  std::vector<std::string> expect = {"/media/user/GAME DISC", "/run/media/user/DVD", "/mnt/cd", "/mnt"};
  EXPECT_EQ(plat::OpticalMountPoints(mounts), expect);
}

TEST_F(Drives, RuntimeCallsReadFilesOfADrive) {
  WriteFile(root_ / "cd1/DATA/FILE.BIN", 1000);
  int fd = _open("D:\\data\\file.bin", _O_RDONLY | _O_BINARY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(_lseek(fd, 0, SEEK_END), 1000);
  EXPECT_EQ(_lseek(fd, 997, SEEK_SET), 997);
  uint8_t buf[8] = {};
  EXPECT_EQ(_read(fd, buf, sizeof buf), 3);  // the end of the file
  EXPECT_EQ(buf[0], Pattern(997));
  EXPECT_EQ(buf[2], Pattern(999));
  EXPECT_EQ(_read(fd, buf, sizeof buf), 0);
  EXPECT_EQ(_close(fd), 0);

  EXPECT_EQ(_open("D:\\DATA\\FILE.BIN", 1), -1);  // write access
  EXPECT_EQ(_open("D:\\DATA", _O_RDONLY), -1);    // a folder

  FILE* file = drive_fopen("d:/DATA/file.BIN", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fgetc(file), Pattern(0));
  std::fclose(file);
  EXPECT_EQ(drive_fopen("D:\\DATA\\FILE.BIN", "wb"), nullptr);
  // "r+" starts like a read mode but also asks for writing, so it is refused too.
  EXPECT_EQ(drive_fopen("D:\\DATA\\FILE.BIN", "r+"), nullptr);
  EXPECT_EQ(drive_fopen("D:\\DATA\\NONE.BIN", "rb"), nullptr);
}

TEST_F(Drives, Kernel32CallsReadFilesOfADrive) {
  WriteFile(root_ / "cd2/QUELFIRE/MOVIES/1M1S.NMM", 1000);
  // Read and write access asked for: opened for reading, as on read-only media.
  HANDLE h = CreateFileA("E:\\QUELFIRE\\MOVIES\\1M1S.NMM", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_NE(h, nullptr);
  // A nonzero start value proves that GetFileSize stores the high word.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 1000u);
  EXPECT_EQ(high, 0u);
  std::vector<uint8_t> big(1000000, 0xEE);
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, big.data(), DWORD(big.size()), &got, nullptr));
  EXPECT_EQ(got, 1000u);  // a short file delivers what it holds
  EXPECT_EQ(big[999], Pattern(999));
  // The filler byte just past the data is untouched, although the request was for a million bytes.
  EXPECT_EQ(big[1000], 0xEE);
  EXPECT_EQ(SetFilePointer(h, 10, nullptr, FILE_BEGIN), 10u);
  uint8_t four[4];
  EXPECT_TRUE(ReadFile(h, four, 4, &got, nullptr));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(four[0], Pattern(10));
  EXPECT_EQ(four[3], Pattern(13));
  // The read of four bytes from 10 left the position at 14, and 2 more make 16.
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 16u);
  LONG hi = -1;  // high and low words: -4 as a 64-bit distance
  EXPECT_EQ(SetFilePointer(h, -4, &hi, FILE_END), 996u);
  EXPECT_EQ(hi, 0);
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 996u);  // low word alone: signed
  // The methods are 0, 1 and 2, so 3 is invalid.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
  EXPECT_TRUE(CloseHandle(h));

  EXPECT_EQ(CreateFileA("E:\\QUELFIRE\\MOVIES\\NONE.NMM", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  // The file exists, so it is the creation mode that is refused here, not the name.
  EXPECT_EQ(CreateFileA("E:\\QUELFIRE\\MOVIES\\1M1S.NMM", GENERIC_READ, 0, nullptr, 2 /* CREATE_ALWAYS */, 0,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, four, 4, &got, nullptr));
  // got still held 4 from the earlier read, so the failing call must have cleared it.
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

}  // namespace
