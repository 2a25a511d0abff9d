// The real program in the middle of its turn, with commands and moves arriving in every state.

#include <gmock/gmock.h>

#include <random>

#include "engine/interface.h"
#include "platform/clock.h"
#include "support/engine_process.h"
#include "support/sanitizers.h"

namespace morvane {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Only the kings can move, each along a few squares, so a search soon runs out of iterations.
constexpr std::string_view CAGED_KINGS = "3b2k1/2p1p1p1/2P1P1P1/8/8/1p1p4/1P1P4/K1B5 w";

// The moves of a line in the engine's text, Black's first.
std::vector<std::string> coordinates_of_line(std::string_view text) {
    const auto is_square = [&](std::size_t at) {
        return at + 1 < text.size() && text[at] >= 'a' && text[at] <= 'h' && text[at + 1] >= '1' &&
               text[at + 1] <= '8';
    };
    std::vector<std::string> line;
    for (std::size_t at = 0; at + 4 < text.size(); ++at) {
        const char rank = line.size() % 2 == 0 ? '8' : '1';
        const std::string_view word = text.substr(at, 5);
        if (word == "0 - 0" || word == "0-0-0")
            line.push_back({'e', rank, word == "0 - 0" ? 'g' : 'c', rank});
        else if (is_square(at) && (text[at + 2] == '-' || text[at + 2] == ':') && is_square(at + 3))
            line.push_back(std::string(text.substr(at, 2)) + std::string(text.substr(at + 3, 2)));
        else
            continue;
        at += 4;
    }
    return line;
}

enum busy_state { THINKING, PONDERING, PONDERING_FINISHED, WAITING };

// Drives the engine as an interface does, and follows the game in `pos`.
class Turn : public testing::Test {
protected:
    Turn() { engine.send("xboard"); }

    // Throws when the move is not legal.
    void take_engine_move() { play(pos, engine.wait_for_move()); }

    void send_move(const std::string& move) {
        play(pos, move);
        engine.send(move);
    }

    std::string predicted_move() {
        constexpr std::string_view OPENING = "rozpoczynam pondering (";
        const std::string log = engine.log("flow.1");
        const std::string text = log.substr(log.rfind(OPENING) + OPENING.size());
        return text.substr(1, 2) + text.substr(4, 2);
    }

    std::string other_move_than(const std::string& unwanted) {
        for (const move_word move : legal_moves(pos))
            if (move_to_coord(move) != unwanted) return move_to_coord(move);
        throw std::logic_error("there is no other move");
    }

    void reach(busy_state state) {
        engine.send(game_from(state == PONDERING_FINISHED ? CAGED_KINGS : START_FEN));
        engine.send(state == WAITING ? "easy" : "hard");
        engine.send(state == THINKING ? THINK_FOR_EVER : MOVE_AT_ONCE);
        engine.catch_up();
        engine.skip_log("flow.1");
        engine.send("go");
        if (state != THINKING) take_engine_move();

        constexpr const char* SIGNS[] = {"zapisano PV  5", "rozpoczynam pondering (",
                                         "zakonczony pondering", "czekam na ruch przeciwnika"};
        engine.wait_for_log("flow.1", SIGNS[state]);
    }

    // Sets a game up and lets the engine move in it. The log's waits start with that move's search.
    void move_after(const std::string& set_up) {
        engine.send(set_up);
        engine.catch_up();
        engine.skip_log("flow.1");
        engine.send("go");
        take_engine_move();
    }

    // The engine has sent nothing, has the same position as the interface, and can still play.
    void expect_idle_in_step() {
        engine.send("force");
        for (const move_word move : legal_moves(pos)) engine.send(move_to_coord(move) + "\nundo");
        EXPECT_THAT(engine.catch_up(), IsEmpty());

        engine.send(MOVE_AT_ONCE + "\ngo");
        take_engine_move();
        engine.wait_for_log("flow.1", "zapisano PV  5");
    }

    engine_process engine{{.environment = {"MORVANE_WONT_RESIGN=1"}}};
};

TEST_F(Turn, EveryEndingCommandInEveryState) {
    constexpr std::string_view EDITED = "4k3/pp6/8/8/8/8/6PP/4K3 ";
    for (const busy_state state : {THINKING, PONDERING, PONDERING_FINISHED, WAITING}) {
        for (const std::string command : {"force", "drawclaim", "new", "edit"}) {
            SCOPED_TRACE(command + " in state " + std::to_string(state));
            reach(state);
            if (command == "new") set_up(START_FEN);
            engine.send(command != "edit"
                            ? command
                            : edit_commands(std::string(EDITED) + (pos.stm == WHT ? 'w' : 'b')));
            engine.wait_for_log("flow.1", "wyjscie do glownej petli");
            expect_idle_in_step();
        }
    }
}

TEST_F(Turn, GoChangesSidesUnlessThinking) {
    for (const busy_state state : {PONDERING, PONDERING_FINISHED, WAITING}) {
        reach(state);
        engine.send("go");
        take_engine_move();
    }
    reach(THINKING);
    engine.send("go\ne2e4\nundo\ne7e5");
    EXPECT_THAT(engine.catch_up(), testing::ElementsAre("Illegal move:e7e5"));
    expect_idle_in_step();
}

TEST_F(Turn, GoIsNotChargedWithTheTimeSpentPondering) {
    reach(PONDERING);
    // Pondering that lasts far longer than the reply will. Under the thread sanitizer the eighth
    // iteration would take eight seconds more.
    engine.wait_for_log("flow.1", SANITIZED ? "zapisano PV  7" : "zapisano PV  8");
    const std::int64_t start_csec = clock_csec();
    engine.send(MOVE_AT_ONCE + "\ngo");
    take_engine_move();
    const double seconds = static_cast<double>(clock_csec() - start_csec + 1) / 100;

    constexpr std::string_view CHARGED = "Czas szukania: ";
    const std::string log = engine.log("flow.1");
    EXPECT_LE(std::stod(log.substr(log.rfind(CHARGED) + CHARGED.size())), seconds);
}

TEST_F(Turn, PonderHitsAndMisses) {
    reach(PONDERING);
    engine.send("h2h3");  // legal only after the predicted move
    engine.wait_for_line("Illegal move:h2h3");
    send_move(predicted_move());
    engine.wait_for_log("flow.1", "wykonano przewidzany ruch - kontynuacja szukania a)");
    take_engine_move();

    for (const busy_state state : {PONDERING, PONDERING_FINISHED}) {
        reach(state);
        send_move(other_move_than(predicted_move()));
        engine.wait_for_log("flow.1", "przerwany pondering");
        engine.wait_for_log("flow.1", "backmove()");
        take_engine_move();
    }

    reach(PONDERING_FINISHED);
    send_move(predicted_move());
    engine.wait_for_log("flow.1", "przewidziany ruch - kontynuacja szukania");
    take_engine_move();

    // The predicted move may be the end of the game.
    engine.send(game_from("1r5k/8/8/8/8/8/r7/7K w") + '\n' + MOVE_AT_ONCE + "\ngo");
    EXPECT_EQ(engine.wait_for_move(), "h1g1");
    engine.wait_for_log("flow.1", "zapisano PV 16 (mat)");
    engine.send("b8b1");
    EXPECT_THAT(engine.catch_up(), IsEmpty());
}

// A hit that comes after pondering has finished decides the move at once, before any command that
// came with it is read: the deterministic form of a flag that falls while the search is ending.
TEST_F(Turn, WhatCameWhileTheMoveWasDecidedIsDoneBeforeItIsSent) {
    // What leaves the turn alone is done, and the move follows it.
    reach(PONDERING_FINISHED);
    engine.send(predicted_move() + "\ntime 9000\notim 9000\nhint");
    engine.wait_for_move();
    const std::string& said = engine.output();
    EXPECT_LT(said.find("telluser I can't tell you!"), said.rfind("\nmove "));

    // Half a line is no command yet, and the move does not wait for the rest of it.
    reach(PONDERING_FINISHED);
    engine.send_bytes(predicted_move() + "\nhin");
    engine.wait_for_move();
    engine.send("t");
    engine.wait_for_line("telluser I can't tell you!");

    // The interface has seen the engine's flag fall, ended that game and begun the next.
    reach(PONDERING_FINISHED);
    engine.send(predicted_move() + "\nresult 0-1 {White forfeits on time}\nforce\nnew\n" +
                MOVE_AT_ONCE + "\ne2e4");
    set_up(START_FEN);
    play(pos, "e2e4");
    const std::string answer = engine.wait_for_move();
    ASSERT_NO_THROW(play(pos, answer)) << answer << " is no move of the new game";
    for (int move = 0; move < 3; ++move) {
        send_move(move_to_coord(legal_moves(pos).front()));
        take_engine_move();
    }
    expect_idle_in_step();
}

TEST_F(Turn, NoIterationStartsOnceTheClockIsBelowTheMargin) {
    // Below the margin but above the last resort. The fourth iteration here is too short to read
    // the clock.
    move_after(game_from(CAGED_KINGS) + "\neasy\nlevel 0 1 0\ntime 25");
    engine.wait_for_log("flow.1", "zapisano PV  4");
    engine.wait_for_log("flow.1", "ctl_time_elapsed");
    engine.wait_for_log("flow.1", "czekam na ruch przeciwnika");
    EXPECT_THAT(engine.log("flow.1"), Not(HasSubstr("iteracji  5")));
}

TEST_F(Turn, TheClockIsTheOneLastToldThoughTheColourChangesBeforeGo) {
    // As xboard begins a game from an opening: "white" moves the index of the clocks on to the
    // other side's, which has never been told.
    move_after(game_from(START_FEN) + "\nlevel 99999 2 0\nblack\ntime 9000\notim 9000\nwhite");
    engine.wait_for_log("flow.1", "zapisano PV  5");
    EXPECT_THAT(engine.log("flow.1"), Not(HasSubstr("ctl_time_elapsed")));
}

// With a clock too short for one root move, the move that the engine's line expected after the
// reply, else the hash table's, else the first of its list.
TEST_F(Turn, WithoutTimeForOneRootMoveTheBestMoveKnownIsPlayed) {
    engine_process kept_tables{{.arguments = {"-ht", "4", "-ncl"}}};
    kept_tables.send("xboard\neasy");
    // Returns the engine's line, in coordinates.
    const auto think_and_wait = [&] {
        set_up(SLOW_FIRST_MOVE_FEN);
        kept_tables.send(game_from(SLOW_FIRST_MOVE_FEN) + '\n' + MOVE_AT_ONCE + "\ngo");
        const std::string move = kept_tables.wait_for_move();
        kept_tables.wait_for_log("flow.1", "czekam na ruch przeciwnika");
        const std::string log = kept_tables.log("flow.1");
        const std::size_t at = log.rfind("PV@5");
        const std::string text = log.substr(at, log.find('\n', at) - at);
        const std::vector<std::string> line = coordinates_of_line(text);
        EXPECT_GE(line.size(), 3U);
        EXPECT_EQ(line.front(), move);
        play(pos, move);
        return line;
    };

    std::vector<std::string> line = think_and_wait();
    play(pos, line[1]);
    kept_tables.send("time 5\n" + line[1]);
    EXPECT_EQ(kept_tables.wait_for_move(), line[2]);
    kept_tables.wait_for_log("flow.1", "brak przeszukanego ruchu - gram ruch przewidziany");

    // A new turn has no line before it, and the reply leaves the hash table as it was.
    line = think_and_wait();
    kept_tables.send("force\n" + line[1] + "\ntime 5\ngo");
    play(pos, line[1]);
    play(pos, kept_tables.wait_for_move());
    kept_tables.wait_for_log("flow.1", "brak przeszukanego ruchu - gram ruch z ht");

    // A new game clears it.
    set_up(SLOW_FIRST_MOVE_FEN);
    kept_tables.send(game_from(SLOW_FIRST_MOVE_FEN) + "\ntime 5\ngo");
    play(pos, kept_tables.wait_for_move());
    kept_tables.wait_for_log("flow.1", "brak przeszukanego ruchu - gram pierwszy ruch z listy");
}

TEST_F(Turn, RepliesThatComeAtOnceAreJudgedInTheRightPosition) {
    std::mt19937 random(5);
    engine.send("hard\npost");
    for (int game = 0; game < 4; ++game) {
        engine.send(game_from(START_FEN) + '\n' + MOVE_AT_ONCE);
        engine.catch_up();
        engine.send("go");
        for (int move = 0; move < 8; ++move) {
            take_engine_move();
            const std::vector<move_word> replies = legal_moves(pos);
            if (replies.empty() || move == 7) break;

            // In every other game the reply is the one that the engine's line expects.
            std::string reply = move_to_coord(replies[random() % replies.size()]);
            const std::string& said = engine.output();
            const std::size_t line = said.rfind("\n ", said.rfind("\nmove "));
            for (const move_word expected : replies)
                if (game % 2 == 1 && said.find(move_text(expected), line) < said.rfind("\nmove "))
                    reply = move_to_coord(expected);
            send_move(reply);
        }
    }
    EXPECT_THAT(engine.output(), Not(HasSubstr("Illegal")));
    EXPECT_THAT(engine.log("flow.1"), HasSubstr("wykonano przewidzany ruch"));
    EXPECT_THAT(engine.log("flow.1"), HasSubstr("przerwany pondering"));
}

}  // namespace
}  // namespace morvane
