/*
 * Checks how table files are found, measured and counted when they are registered. A test fills a
 * fresh directory with blank, empty or header-only files, registers it, and looks at the number of
 * men returned and the path kept for a side and extent. A wrong size or a damaged header ends the
 * process, so those cases run in a child process and are judged by its message and exit code. The
 * last test goes through the whole start-up, from the environment variable to a value read.
 */
#include "egtb/registration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "egtb/block_cache.h"
#include "egtb/probe.h"
#include "egtb/startup.h"
#include "egtb/table_files.h"
#include "support/emd_encoder.h"
#include "support/scratch_directory.h"
#include "support/solved_tables.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

constexpr int KQK_ENTRIES = 25629;

// A header is all that registration reads of a compressed file.
std::string header_for(std::uint64_t bytes) {
    emd_layout layout;
    // The number of blocks is rounded up: 25629 bytes make four, with 1053 in the last. A multiple
    // of 8192 leaves 0 as the last size, which stands for a full block.
    layout.block_sizes.assign((bytes + 8191) / 8192, 1);
    layout.last_block_size = bytes % 8192;
    return emd_header(layout);
}

std::string registered(std::string_view name, int side, int extent = 0) {
    const egtb_side_slot& files = egtb_files[table_named(name).number][side];
    return files ? files->extents[extent].path : "";
}

class Registration : public testing::Test {
protected:
    int register_files() { return register_egtb_files(directory.path().c_str()); }

    // The length counts entries, so this suits only tables with one byte per entry and a single
    // file.
    void add_plain(std::string_view name) {
        write_blank_file(directory / (std::string(name) + ".nbw"), table_named(name).length[0]);
    }

    // The message goes to standard output, and a death test looks only at standard error.
    void expect_fatal(const std::string& file, std::string_view contents, const std::string& before,
                      const std::string& after) {
        write_file(directory / file, contents);
        // The redirection takes place in the death test's child process, so the output of the test
        // program itself stays where it was.
        EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), register_files()),
                    testing::ExitedWithCode(1),
                    testing::Eq(before + (directory / file).string() + after));
        fs::remove(directory / file);
    }

    const scratch_directory directory;
};

TEST_F(Registration, TriesTheNamesInOrder) {
    const std::string names[] = {"kqkr.nbb", "kqkr.nbb.emd", "kqkr_nbb.emd", "kqkr_nbb_emd",
                                 "kqkrnbb.emd"};
    write_blank_file(directory / names[0], 1649196);
    for (const std::string& name : std::span(names).subspan(1))
        write_file(directory / name, header_for(1649196));

    // All five files are valid and present at first, and deleting the one chosen lets the next
    // name take its place.
    for (const std::string& name : names) {
        EXPECT_EQ(register_files(), 4);
        EXPECT_EQ(registered("kqkr", 1), directory / name);
        EXPECT_EQ(registered("kqkr", 0), "");
        fs::remove(directory / name);
    }
    EXPECT_EQ(register_files(), 0);
}

TEST_F(Registration, LeavesAloneWhatIsNoNameOfATable) {
    // A split table needs the extent in its name, and extent 1 does not count without extent 0.
    for (const char* name :
         {"kpppknbw.emd", "kqpkqp.0_nbw.emd", "kqpkqp.nbw", "kqpkqp.1.nbw", "krkr.nbb", "kk.nbw"})
        write_file(directory / name, "not a table");
    fs::create_directory(directory / "kqk.nbw");
    EXPECT_EQ(register_files(), 0);

    write_file(directory / "kqqkqnbw.emd", header_for(table_named("kqqkq").length[0]));
    EXPECT_EQ(register_files(), 5);
    EXPECT_EQ(register_egtb_files(nullptr), 0);
    EXPECT_EQ(registered("kqqkq", 0), "");
}

TEST_F(Registration, CountsTheMenOfTheLargestTable) {
    const std::pair<std::string_view, int> cases[] = {{"kqk", 3},   {"kpkp", 4},  {"kqqk", 4},
                                                      {"kppkp", 5}, {"kqqqk", 5}, {"knnknn", 6}};
    for (const auto& [name, most_men] : cases) {
        // The files pile up, so each row expects the largest number of men so far.
        add_plain(name);
        EXPECT_EQ(register_files(), most_men) << name;
    }
}

TEST_F(Registration, EarlierDirectoriesWinAndLaterOnesFillTheGaps) {
    for (const char* name : {"a", "b c"}) fs::create_directory(directory / name);
    // Directory "a" has no extent 1, so the search there stops and its extent 2 goes unused. Then
    // "b c" supplies extent 1, and the current directory the rest.
    for (const char* name : {"a/kqpkqp.0.nbw", "a/kqpkqp.2.nbw", "b c/kqpkqp.0.nbw",
                             "b c/kqpkqp.1.nbw", "kqpkqp.2.nbw"})
        write_file(directory / name, "");
    write_file(directory / "kqpkqp.3.nbw.emd", header_for(std::uint64_t{1} << 31));
    // This is the size of the table's final extent, 1680875088 bytes, and it is accepted for
    // extent 4 as well.
    write_file(directory / "kqpkqp.4.nbw.emd", header_for(2 * 12651597608 % (1ULL << 31)));

    const fs::path before = fs::current_path();
    fs::current_path(directory.path());
    // Commas and semicolons separate directories, while a colon or a blank belongs to the name.
    // The empty piece after the last comma means the current directory, which is why that was
    // changed first.
    EXPECT_EQ(register_egtb_files("z:,a/;b c,"), 6);
    fs::current_path(before);

    std::vector<std::string> paths;
    for (int extent = 0; extent < 6; ++extent) paths.push_back(registered("kqpkqp", 0, extent));
    EXPECT_THAT(paths, testing::ElementsAre("a/kqpkqp.0.nbw", "b c/kqpkqp.1.nbw", "kqpkqp.2.nbw",
                                            "kqpkqp.3.nbw.emd", "kqpkqp.4.nbw.emd", ""));
}

TEST_F(Registration, EndsTheProcessOnAFileOfTheWrongSize) {
    const std::string one_short(KQK_ENTRIES - 1, '\0');
    expect_fatal("kqk.nbw", one_short, "*** ", " corrupted 25629 25629 25628\n");
    expect_fatal("kqk.nbw.emd", emd_file(one_short), "*** ", " corrupted 25629 25629 25628\n");
    // The message counts entries of two bytes: 2^30 in a full extent, 840437544 in the final one,
    // and 8200 / 2 = 4100 in this file.
    expect_fatal("kqpkqp.0.nbw.emd", header_for(8200), "*** ",
                 " corrupted 1073741824 840437544 4100\n");
    // The length is right this time; the 12 makes blocks of 2^12 bytes, and only that is refused.
    expect_fatal("kqk.nbw.emd", emd_file(one_short + '\0', 12), "*** ",
                 ": Unsupported block size 4096\n");
}

TEST_F(Registration, EndsTheProcessOnADamagedHeader) {
    const std::string good = header_for(KQK_ENTRIES);
    const auto changed = [&](std::size_t at, char byte) {
        return std::string(good).replace(at, 1, 1, byte);
    };
    const std::pair<std::string, std::string> cases[] = {
        {good.substr(0, 79), "read error\n"},
        {changed(3, '\t'), "read error\n"},
        {good.substr(0, good.size() - 1), "out of memory\n"},
        {changed(90, '!'), "file broken\n"},
    };
    for (const auto& [contents, problem] : cases)
        expect_fatal("kqk.nbw.emd", contents, "*** Unable to read ", " - " + problem);
}

TEST_F(Registration, StartUpNeedsTheVariableAndFourMen) {
    unsetenv("EGTB4MORVANE");
    testing::internal::CaptureStderr();
    EXPECT_EQ(init_egtb(1), 0);
    const std::string complaint = "====>Environment variable EGTB4MORVANE not found!\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n" + complaint);
    EXPECT_THAT(read_log("err.1"), testing::HasSubstr(complaint));

    setenv("EGTB4MORVANE", directory.path().c_str(), 1);
    // A table of three men is not enough to switch the tablebases on. Once kqkr is there too, kqk
    // can be read as well.
    add_plain("kqk");
    EXPECT_EQ(init_egtb(1), 0);
    EXPECT_FALSE(egtb_enabled);
    EXPECT_EQ(egtb_max_men, 0);

    add_plain("kqkr");
    // 4096 megabytes are 2^32 bytes, one more than an unsigned 32-bit number can hold.
    for (const int megabytes : {4096, 1}) {
        EXPECT_EQ(init_egtb(megabytes), 4);
        EXPECT_TRUE(egtb_enabled);
        EXPECT_EQ(egtb_max_men, 4);
        EXPECT_EQ(read_egtb_score(table_named("kqk").number, 0, 0), 0) << megabytes;
    }
}

}  // namespace
}  // namespace morvane
