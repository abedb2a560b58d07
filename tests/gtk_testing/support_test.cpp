// Widget lookup and the pixmap search path, with real directories on disk and
// the toolkit running against the test command's X server.  Built for each
// front end; only reading back the pixmap widget differs.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "about_window.h"
#include "session.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// One message as capture_log stored it. The text is copied because GLib owns the string only
// during the handler call. Of the domain only its presence is kept.
struct LogRecord {
  bool has_domain;
  GLogLevelFlags level;
  std::string message;
};

// Shared by the whole process, so both fixtures clear it in SetUp; a count then speaks of the
// current test alone.
std::vector<LogRecord> captured_logs;

// Debug messages (GIO's, under GTK 3) reach the handler too, and are not the
// helpers' to report.
void capture_log(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if ((level & G_LOG_LEVEL_DEBUG) != 0) return;
  // The mask strips GLib's fatal and recursion flags, so that a level can be compared with a plain
  // ==.
  captured_logs.push_back(
      {domain != nullptr, static_cast<GLogLevelFlags>(level & G_LOG_LEVEL_MASK), message});
}

// Every message of these helpers goes out without a log domain.
void expect_one_log(GLogLevelFlags level, const std::string& message) {
  // The fatal check leaves this function before [0] would index an empty vector. Nothing is
  // cleared here: a test that expects silence first and a message later has to check in that
  // order.
  ASSERT_EQ(captured_logs.size(), 1u);
  EXPECT_FALSE(captured_logs[0].has_domain);
  EXPECT_EQ(captured_logs[0].level, level);
  EXPECT_EQ(captured_logs[0].message, message);
}

// SetUp changes the working directory before put() copies anything, so CFG_FIXTURE_DIR has to be
// an absolute path.
fs::path fixture(const char* name) { return fs::path(CFG_FIXTURE_DIR) / "pixmaps" / name; }

// Width and height in pixels. ImageSize and load() return 0x0 when there is no image to measure,
// which equals none of the expected sizes below.
struct Size {
  int width, height;
  bool operator==(const Size& other) const {
    return width == other.width && height == other.height;
  }
};

// Lets a failed comparison print "3x1" instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Size& size) {
  return out << size.width << "x" << size.height;
}

// The fixtures are told apart by their sizes.
const Size kBuildTreeImage{2, 2};  // two_by_two.xpm
const Size kInstalledImage{3, 1};  // three_by_one.xpm
const Size kFallbackImage{1, 3};   // one_by_three.xpm
// load() recognises the placeholder by this size, so no fixture meant to load properly may be 1x1.
const Size kPlaceholder{1, 1};

#if GTK_CHECK_VERSION(3, 0, 0)
// Asks for the storage type first, since gtk_image_get_pixbuf logs a critical for an image held in
// another form, and that would end up in captured_logs. The pixbuf stays the widget's and is not
// to be unreferenced.
GdkPixbuf* PixbufOf(GtkWidget* image) {
  return gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF
             ? gtk_image_get_pixbuf(GTK_IMAGE(image))
             : nullptr;
}

bool IsPixmapWidget(GtkWidget* widget) { return GTK_IS_IMAGE(widget); }

Size ImageSize(GtkWidget* image) {
  GdkPixbuf* pixbuf = PixbufOf(image);
  if (pixbuf == nullptr) return Size{0, 0};
  return Size{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)};
}

// Whether the pixel at (x, y) shows, rather than being transparent.
bool MaskShows(GtkWidget* image, int x, int y) {
  GdkPixbuf* pixbuf = PixbufOf(image);
  // Without an alpha channel no pixel can be transparent, so the answer is true whatever the
  // coordinates.
  if (pixbuf == nullptr || !gdk_pixbuf_get_has_alpha(pixbuf)) return true;
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  // Has to come before the pointer arithmetic below. ADD_FAILURE only records the failure and
  // carries on, hence the return.
  if (x >= width || y >= height) {
    ADD_FAILURE() << "pixel " << x << "," << y << " outside the " << width << "x" << height
                  << " image";
    return false;
  }
  // Rows lie rowstride bytes apart, which may be more than width times channels because of
  // padding. With alpha a pixel has four bytes, the last being alpha: pixel (1, 0) starts at byte
  // 4 and its alpha is byte 7.
  const guchar* pixel = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                        x * gdk_pixbuf_get_n_channels(pixbuf);
  return pixel[3] != 0;
}
#else
bool IsPixmapWidget(GtkWidget* widget) { return GTK_IS_PIXMAP(widget); }

Size ImageSize(GtkWidget* pixmap) {
  GdkPixmap* image = nullptr;
  GdkBitmap* mask = nullptr;
  // Hands out the widget's own pixmap and mask without a new reference, so neither is released
  // here.
  gtk_pixmap_get(GTK_PIXMAP(pixmap), &image, &mask);
  Size size{0, 0};
  if (image != nullptr) gdk_drawable_get_size(image, &size.width, &size.height);
  return size;
}

// Whether the mask lets the pixel at (x, y) show.
bool MaskShows(GtkWidget* pixmap, int x, int y) {
  GdkPixmap* image = nullptr;
  GdkBitmap* mask = nullptr;
  gtk_pixmap_get(GTK_PIXMAP(pixmap), &image, &mask);
  // A pixmap without a mask is opaque throughout.
  if (mask == nullptr) return true;
  int width = 0, height = 0;
  gdk_drawable_get_size(mask, &width, &height);
  if (x >= width || y >= height) {
    ADD_FAILURE() << "pixel " << x << "," << y << " outside the " << width << "x" << height
                  << " mask";
    return false;
  }
  // Fetches just the one pixel from the server, which is why it is read at (0, 0) and not at (x,
  // y). The GdkImage is a new object and has to be unreferenced.
  GdkImage* bits = gdk_drawable_get_image(mask, x, y, 1, 1);
  bool shows = gdk_image_get_pixel(bits, 0, 0) != 0;
  g_object_unref(bits);
  return shows;
}
#endif

// For a widget that is still floating, never put in a container: sinking turns the floating
// reference into a real one, and dropping that frees the widget. On a widget with another owner
// the two calls cancel out.
void release(GtkWidget* widget) {
  g_object_ref_sink(widget);
  g_object_unref(widget);
}

// Frees the paths with g_free along with the nodes. The pointer must go back to null, or the next
// add_pixmap_directory would build on freed nodes.
void clear_search_dirs() {
  g_list_free_full(pixmap_search_dirs, g_free);
  pixmap_search_dirs = nullptr;
}

// The search list is process-wide: each test starts from an empty one, with
// its own directories and its own working directory.
class PixmapSearchTest : public ::testing::Test {
 protected:
  // The list and the log are emptied before the test's own handler goes in. A fatal failure in
  // here makes gtest skip the test body.
  void SetUp() override {
    clear_search_dirs();
    captured_logs.clear();
    old_handler_ = g_log_set_default_handler(capture_log, nullptr);

    gchar* root = g_dir_make_tmp("pixmap-search-XXXXXX", nullptr);
    ASSERT_NE(root, nullptr);
    root_ = root;
    g_free(root);
    // This directory and the fallback share the last component "pixmaps" but sit at different
    // depths, so that one cannot be taken for the other.
    build_dir_ = root_ / "build" / "pixmaps";
    installed_dir_ = root_ / "installed";
    fallback_dir_ = root_ / "pixmaps";
    // A sibling of fallback_dir_, which is what lets a path relative to the working directory
    // reach the fallback.
    cwd_ = root_ / "cwd";
    for (const fs::path& dir : {build_dir_, installed_dir_, fallback_dir_, cwd_, root_ / "store"})
      fs::create_directories(dir);

    // Has to be read before the chdir below, as TearDown returns there. g_get_current_dir gives a
    // fresh string, freed once copied.
    gchar* old_cwd = g_get_current_dir();
    old_cwd_ = old_cwd;
    g_free(old_cwd);
    ASSERT_EQ(chdir(cwd_.c_str()), 0);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  }

  // Leaves the scratch tree before deleting it, since the working directory lies inside. The
  // capturing handler stays on while the window is destroyed, and the process-wide list is emptied
  // for whatever test follows.
  void TearDown() override {
    gtk_widget_destroy(window_);
    g_log_set_default_handler(old_handler_, nullptr);
    clear_search_dirs();
    EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
    fs::remove_all(root_);
  }

  // The two directories the program registers, in the program's order.
  void register_like_main() {
    // Registration puts a directory at the front, so the list becomes build_dir_, installed_dir_:
    // the one added last is searched first.
    add_pixmap_directory(installed_dir_.c_str());
    add_pixmap_directory(build_dir_.c_str());
  }

  // copy_file throws when the target exists or the fixture is missing, so a directory can be given
  // a certain name only once per test, and a mistake here fails the test at once.
  static void put(const char* fixture_name, const fs::path& dir, const char* name = "icon.xpm") {
    fs::copy_file(fixture(fixture_name), dir / name);
  }

  // The registered paths in list order, which is also the order of the search.
  std::vector<std::string> search_dirs() const {
    std::vector<std::string> dirs;
    for (GList* item = pixmap_search_dirs; item != nullptr; item = item->next)
      dirs.push_back(static_cast<const char*>(item->data));
    return dirs;
  }

  // Loads through the search path and checks the result is a usable widget.
  Size load(const char* name) {
    GtkWidget* pixmap = create_pixmap(window_, name);
    // ASSERT_ macros return without a value and cannot stand in a function that returns a Size, so
    // the null case is checked again and left by hand.
    EXPECT_NE(pixmap, nullptr);
    if (pixmap == nullptr) return Size{0, 0};
    EXPECT_TRUE(IsPixmapWidget(pixmap));
    EXPECT_FALSE(gtk_widget_get_visible(pixmap));
    Size size = ImageSize(pixmap);
    // An image of this size must also be transparent, so every test that expects kPlaceholder
    // checks the mask too.
    if (size == kPlaceholder) {
      EXPECT_FALSE(MaskShows(pixmap, 0, 0));
    }
    release(pixmap);
    return size;
  }

  // Everything a test writes lies below root_, which TearDown removes whole; old_cwd_ alone lies
  // outside it.
  fs::path root_, build_dir_, installed_dir_, fallback_dir_, cwd_, old_cwd_;
  GtkWidget* window_ = nullptr;
  // What g_log_set_default_handler returned, put back by TearDown.
  GLogFunc old_handler_ = nullptr;
};

// Two registrations give build, installed; the third puts installed in front again without
// dropping its older entry, which makes three.
TEST_F(PixmapSearchTest, RegistrationPutsTheNewestDirectoryFirstAndKeepsDuplicates) {
  register_like_main();
  add_pixmap_directory(installed_dir_.c_str());
  EXPECT_EQ(search_dirs(), (std::vector<std::string>{installed_dir_, build_dir_, installed_dir_}));
}

TEST_F(PixmapSearchTest, RegistrationKeepsItsOwnCopyOfThePath) {
  std::string caller = build_dir_;
  add_pixmap_directory(caller.c_str());
  EXPECT_NE(pixmap_search_dirs->data, static_cast<const void*>(caller.c_str()));
  put("two_by_two.xpm", build_dir_);
  put("three_by_one.xpm", installed_dir_);

  // Spoils the caller's buffer, then gives the string another path. A list that had merely
  // borrowed the pointer could no longer show build_dir_, nor find the 2x2 image there.
  std::fill(caller.begin(), caller.end(), 'x');
  caller = installed_dir_;
  EXPECT_EQ(search_dirs(), std::vector<std::string>{build_dir_});
  EXPECT_EQ(load("icon.xpm"), kBuildTreeImage);
}

// Which of the three places hold icon.xpm, and the image that must come out. The label becomes
// part of the test's name, so it may contain only letters, digits and underscores.
struct OrderCase {
  const char* label;
  bool in_build_tree, in_installed, in_fallback;
  Size expected;
};

std::ostream& operator<<(std::ostream& out, const OrderCase& c) { return out << c.label; }

class SearchOrderTest : public PixmapSearchTest, public ::testing::WithParamInterface<OrderCase> {};

// Each place gets an image of a different size, so the size alone tells which one was used. With
// installed and fallback filled, 3x1 must win over 1x3. Finding the file late in the search is no
// reason for a message.
TEST_P(SearchOrderTest, FirstDirectoryHoldingTheFileWins) {
  const OrderCase& c = GetParam();
  register_like_main();
  if (c.in_build_tree) put("two_by_two.xpm", build_dir_);
  if (c.in_installed) put("three_by_one.xpm", installed_dir_);
  if (c.in_fallback) put("one_by_three.xpm", fallback_dir_);
  EXPECT_EQ(load("icon.xpm"), c.expected);
  EXPECT_TRUE(captured_logs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Directories, SearchOrderTest,
    ::testing::Values(OrderCase{"everywhere", true, true, true, kBuildTreeImage},
                      OrderCase{"build_tree_and_installed", true, true, false, kBuildTreeImage},
                      OrderCase{"build_tree_and_fallback", true, false, true, kBuildTreeImage},
                      OrderCase{"installed_and_fallback", false, true, true, kInstalledImage},
                      OrderCase{"fallback_only", false, false, true, kFallbackImage}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.label; });

// Nothing is registered here, so only the fallback can supply the file. One level further down,
// the same relative path leads to a directory that does not exist, and the placeholder comes with
// a warning.
TEST_F(PixmapSearchTest, FallbackIsTakenFromTheWorkingDirectory) {
  put("one_by_three.xpm", fallback_dir_);
  EXPECT_EQ(load("icon.xpm"), kFallbackImage);

  fs::create_directories(cwd_ / "deeper");
  ASSERT_EQ(chdir((cwd_ / "deeper").c_str()), 0);
  EXPECT_EQ(load("icon.xpm"), kPlaceholder);
  expect_one_log(G_LOG_LEVEL_WARNING, "Couldn't find pixmap file: icon.xpm");
}

// Entries of the requested name in the build-tree directory that are not
// regular files; the installed directory holds a valid image behind them.
enum class Entry { Directory, Fifo, DeviceLink, DanglingLink, DirectoryLink, FileLink };

// The expected image is the installed one where the entry must be passed over. FileLink is the
// exception: its target is a regular file, so the link counts as one.
struct EntryCase {
  const char* label;
  Entry entry;
  Size expected;
};

std::ostream& operator<<(std::ostream& out, const EntryCase& c) { return out << c.label; }

class EntryKindTest : public PixmapSearchTest, public ::testing::WithParamInterface<EntryCase> {
 protected:
  // Creates the entry at a path that must still be free. Link targets go in root_/store, which is
  // not searched, so a target can be reached through its link alone.
  void make_entry(Entry entry, const fs::path& at) {
    switch (entry) {
      case Entry::Directory:
        fs::create_directory(at);
        break;
      case Entry::Fifo:
        // Opening a fifo for reading waits until a writer appears. A search that opened the entry
        // before looking at its kind would hang here.
        ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
        break;
      case Entry::DeviceLink:
        // The device exists and can be read, so a test for existence or read permission would
        // accept it; only the file type rules it out.
        fs::create_symlink("/dev/null", at);
        break;
      case Entry::DanglingLink:
        // gone.xpm is never created, which leaves the link pointing nowhere.
        fs::create_symlink(root_ / "store" / "gone.xpm", at);
        break;
      case Entry::DirectoryLink:
        fs::create_directory_symlink(root_ / "store", at);
        break;
      case Entry::FileLink:
        put("two_by_two.xpm", root_ / "store", "real.xpm");
        fs::create_symlink(root_ / "store" / "real.xpm", at);
        break;
    }
  }
};

TEST_P(EntryKindTest, OnlyRegularFilesCount) {
  const EntryCase& c = GetParam();
  register_like_main();
  make_entry(c.entry, build_dir_ / "icon.xpm");
  put("three_by_one.xpm", installed_dir_);

  EXPECT_EQ(load("icon.xpm"), c.expected);
  EXPECT_TRUE(captured_logs.empty());

  // Asks the probe directly as well, since load() shows only the outcome of the whole search. It
  // must give the path of the link itself, not of its target, or null. The result is the caller's,
  // and g_free accepts null.
  gchar* path = probe_pixmap_file(build_dir_.c_str(), "icon.xpm");
  if (c.expected == kBuildTreeImage)
    EXPECT_STREQ(path, (build_dir_ / "icon.xpm").c_str());
  else
    EXPECT_EQ(path, nullptr);
  g_free(path);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryKindTest,
    ::testing::Values(EntryCase{"directory", Entry::Directory, kInstalledImage},
                      EntryCase{"fifo", Entry::Fifo, kInstalledImage},
                      EntryCase{"link_to_device", Entry::DeviceLink, kInstalledImage},
                      EntryCase{"dangling_link", Entry::DanglingLink, kInstalledImage},
                      EntryCase{"link_to_directory", Entry::DirectoryLink, kInstalledImage},
                      EntryCase{"link_to_regular_file", Entry::FileLink, kBuildTreeImage}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.label; });

// The path is directory, one slash, name, whatever slashes are already there: "dir/" and
// "icon.xpm" give "dir//icon.xpm". The rows all spell the same existing file, since the system
// reads repeated slashes as one, and only the text differs.
TEST_F(PixmapSearchTest, ProbeJoinsDirectoryAndNameWithoutTrimming) {
  put("two_by_two.xpm", build_dir_);
  const std::string dir = build_dir_;
  struct {
    std::string directory;
    const char* name;
    std::string expected;
  } const rows[] = {
      {dir, "icon.xpm", dir + "/icon.xpm"},
      {dir + "/", "icon.xpm", dir + "//icon.xpm"},
      {dir, "/icon.xpm", dir + "//icon.xpm"},
      {dir + "/.", "../pixmaps/icon.xpm", dir + "/./../pixmaps/icon.xpm"},
  };
  for (const auto& row : rows) {
    // Names the row in a failure message, as all of them share the same check.
    SCOPED_TRACE(row.expected);
    gchar* path = probe_pixmap_file(row.directory.c_str(), row.name);
    EXPECT_STREQ(path, row.expected.c_str());
    g_free(path);
  }
  EXPECT_EQ(probe_pixmap_file(dir.c_str(), "other.xpm"), nullptr);
}

TEST_F(PixmapSearchTest, NameWithLeadingSlashStaysUnderEachDirectory) {
  register_like_main();
  put("three_by_one.xpm", installed_dir_);
  // The name is appended and not taken as absolute, so the file found is installed_dir_ +
  // "//icon.xpm".
  EXPECT_EQ(load("/icon.xpm"), kInstalledImage);
  EXPECT_TRUE(captured_logs.empty());

  // A file at the name's own absolute place is not what the search finds.
  const fs::path elsewhere = root_ / "store" / "elsewhere.xpm";
  // The file does exist at this absolute path, but the search looks for that path below each
  // directory, where there is nothing.
  fs::copy_file(fixture("two_by_two.xpm"), elsewhere);
  EXPECT_EQ(load(elsewhere.c_str()), kPlaceholder);
  expect_one_log(G_LOG_LEVEL_WARNING, "Couldn't find pixmap file: " + elsewhere.string());
}

class BrokenFileTest : public PixmapSearchTest,
                       public ::testing::WithParamInterface<const char*> {};

// The search ends at the first regular file, before its content is looked at. A bad one in the
// build tree therefore gives the placeholder, though two good images lie behind it, and the single
// warning carries the full path found.
TEST_P(BrokenFileTest, FirstFileFoundIsTheOnlyOneTried) {
  register_like_main();
  put(GetParam(), build_dir_);
  put("three_by_one.xpm", installed_dir_);
  put("one_by_three.xpm", fallback_dir_);
  EXPECT_EQ(load("icon.xpm"), kPlaceholder);
  expect_one_log(G_LOG_LEVEL_WARNING,
                 "Error loading pixmap file: " + (build_dir_ / "icon.xpm").string());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenFileTest,
                         ::testing::Values("not_an_image.xpm", "truncated.xpm", "empty.xpm",
                                           "png_image.xpm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // A test name may not contain a dot, so everything from the first one
                           // on is cut: "truncated.xpm" becomes "truncated".
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// icon.xpm does exist in the build tree, so a search that dropped the "nowhere/" part would find
// it. The warning repeats the name whole.
TEST_F(PixmapSearchTest, MissingFileIsReportedByTheNameAsPassed) {
  register_like_main();
  put("two_by_two.xpm", build_dir_);
  EXPECT_EQ(load("nowhere/icon.xpm"), kPlaceholder);
  expect_one_log(G_LOG_LEVEL_WARNING, "Couldn't find pixmap file: nowhere/icon.xpm");
}

// Empty and null names are treated alike: no search, and no message from either call.
TEST_F(PixmapSearchTest, NoNameGivesThePlaceholderSilently) {
  register_like_main();
  EXPECT_EQ(load(""), kPlaceholder);
  EXPECT_EQ(load(nullptr), kPlaceholder);
  EXPECT_TRUE(captured_logs.empty());
}

TEST_F(PixmapSearchTest, ImageKeepsItsTransparency) {
  register_like_main();
  put("two_by_two.xpm", build_dir_);
  GtkWidget* pixmap = create_pixmap(window_, "icon.xpm");
  // Fatal, because the pixels read below are inside the image only if it is 2x2. They form a
  // diagonal, so an inverted mask would fail as well as a lost one.
  ASSERT_EQ(ImageSize(pixmap), kBuildTreeImage);
  EXPECT_TRUE(MaskShows(pixmap, 0, 0));
  EXPECT_FALSE(MaskShows(pixmap, 1, 0));
  EXPECT_FALSE(MaskShows(pixmap, 0, 1));
  EXPECT_TRUE(MaskShows(pixmap, 1, 1));
  release(pixmap);
}

// The XPM header gives width, height, number of colours and characters per pixel, all 1. The one
// colour, written as a space, is None, and the only row uses it.
TEST_F(PixmapSearchTest, PlaceholderIsOneTransparentPixel) {
  EXPECT_STREQ(placeholder_xpm[0], "1 1 1 1");
  EXPECT_STREQ(placeholder_xpm[1], "  c None");
  EXPECT_STREQ(placeholder_xpm[2], " ");
  GtkWidget* pixmap = make_placeholder_pixmap(window_);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(ImageSize(pixmap), kPlaceholder);
  EXPECT_FALSE(MaskShows(pixmap, 0, 0));
  release(pixmap);
  EXPECT_TRUE(captured_logs.empty());
}

// Lookup from the widgets of a real window of the program.
class LookupWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    captured_logs.clear();
    old_handler_ = g_log_set_default_handler(capture_log, nullptr);
    window_ = create_AboutWnd();
  }
  void TearDown() override {
    // Must come before the destroy, which would otherwise run the program's own handler. GLib
    // matches both the function and the data, so the null has to be what the handler was connected
    // with.
    g_signal_handlers_disconnect_by_func(window_, reinterpret_cast<gpointer>(on_AboutWnd_destroy),
                                         nullptr);
    gtk_widget_destroy(window_);
    g_log_set_default_handler(old_handler_, nullptr);
  }

  // Reads the window's registry directly, without lookup_widget: an unknown name gives null and
  // leaves no message in captured_logs. No reference is taken.
  GtkWidget* registered(const char* name) {
    return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window_), name));
  }

  GtkWidget* window_ = nullptr;
  GLogFunc old_handler_ = nullptr;
};

// The starting points include the window and the button itself, so a widget must be able to find
// itself.
TEST_F(LookupWidgetTest, FindsTheButtonFromEveryWidgetOfTheWindow) {
  const char* names[] = {"AboutWnd", "fixed8",  "bntAClose", "label13",
                         "label15",  "label19", "label21"};
  GtkWidget* button = registered("bntAClose");
  ASSERT_NE(button, nullptr);
  for (const char* from : names) {
    SCOPED_TRACE(from);
    EXPECT_EQ(lookup_widget(registered(from), "bntAClose"), button);
  }
  // The button's own label is not registered, yet climbs to the window too.
  EXPECT_EQ(lookup_widget(gtk_bin_get_child(GTK_BIN(button)), "bntAClose"), button);
  EXPECT_TRUE(captured_logs.empty());
}

TEST_F(LookupWidgetTest, WindowFindsItselfAndItsChildren) {
  EXPECT_EQ(lookup_widget(window_, "AboutWnd"), window_);
  EXPECT_EQ(lookup_widget(window_, "label21"), registered("label21"));
  EXPECT_TRUE(captured_logs.empty());
}

// A menu is not a child of the widget it pops up from, so the climb has to step over to the attach
// widget. From subitem it goes by submenu, item, menu and label13 to the window; setting the
// submenu is what attaches it to item.
TEST_F(LookupWidgetTest, PopupMenuIsTracedThroughItsAttachWidget) {
  GtkWidget* menu = gtk_menu_new();
  GtkWidget* item = gtk_menu_item_new_with_label("Item");
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_menu_attach_to_widget(GTK_MENU(menu), registered("label13"), nullptr);

  GtkWidget* submenu = gtk_menu_new();
  GtkWidget* subitem = gtk_menu_item_new_with_label("Subitem");
  gtk_menu_shell_append(GTK_MENU_SHELL(submenu), subitem);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);

  EXPECT_EQ(lookup_widget(item, "bntAClose"), registered("bntAClose"));
  EXPECT_EQ(lookup_widget(menu, "label19"), registered("label19"));
  EXPECT_EQ(lookup_widget(subitem, "AboutWnd"), window_);
  EXPECT_TRUE(captured_logs.empty());
}

TEST_F(LookupWidgetTest, MenuWithoutAttachWidgetIsItsOwnTop) {
  // The toolkit keeps every menu in a popup window of its own; that window is
  // not where the search ends.
  GtkWidget* menu = gtk_menu_new();
  // Keeps the menu alive through gtk_widget_destroy until the unref at the end.
  g_object_ref_sink(menu);
  GtkWidget* item = gtk_menu_item_new_with_label("Item");
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  g_object_set_data(G_OBJECT(menu), "marker", item);
  // A climb that followed plain parents would reach this popup window and find "decoy"; one that
  // stops at the menu finds only "marker".
  g_object_set_data(G_OBJECT(gtk_widget_get_toplevel(menu)), "decoy", item);

  EXPECT_EQ(lookup_widget(item, "marker"), item);
  EXPECT_EQ(lookup_widget(item, "decoy"), nullptr);
  expect_one_log(G_LOG_LEVEL_WARNING, "Widget not found: decoy");
  gtk_widget_destroy(menu);
  g_object_unref(menu);
}

// The climb from label15 reaches the window, whose registry has no such name. The warning gives
// the name asked for, not the starting widget.
TEST_F(LookupWidgetTest, UnregisteredNameWarnsOnceAndGivesNull) {
  EXPECT_EQ(lookup_widget(registered("label15"), "btnSave"), nullptr);
  expect_one_log(G_LOG_LEVEL_WARNING, "Widget not found: btnSave");
}

TEST_F(LookupWidgetTest, NullWidgetIsACriticalAndGivesNull) {
  EXPECT_EQ(lookup_widget(nullptr, "bntAClose"), nullptr);
  ASSERT_EQ(captured_logs.size(), 1u);
  EXPECT_FALSE(captured_logs[0].has_domain);
  EXPECT_EQ(captured_logs[0].level, G_LOG_LEVEL_CRITICAL);
  // GLib words the message around the failed condition, so only the condition is looked for. That
  // is why expect_one_log, which compares the whole text, is not used.
  EXPECT_NE(captured_logs[0].message.find("widget != NULL"), std::string::npos)
      << captured_logs[0].message;
}

}  // namespace

// InitGoogleTest comes before the toolkit: it takes its own flags out of argv, and the list_tests
// flag is not set until then. When only listing, RUN_ALL_TESTS runs no test body, so GTK may stay
// uninitialised.
int main(int argc, char** argv) {
  testkit::UseScratchHome();
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests happens at build time, where there may be no display.
  if (!GTEST_FLAG_GET(list_tests) && !gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "cannot open the display '%s'\n", g_getenv("DISPLAY"));
    return 1;
  }
  return RUN_ALL_TESTS();
}
