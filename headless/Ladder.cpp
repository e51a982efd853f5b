/*
 * Plays every ordered pair of players, computer levels and scripted drivers, for `setup.matches`
 * games each, and prints the tables. `playLadder` lists the games in a fixed order with one seed
 * per game. Worker threads take game indices from a shared atomic counter and write each outcome
 * into that game's own slot. Only after all threads join are the outcomes folded, in game order,
 * into per-pair and overall records, so the totals do not depend on the thread count.
 * `printLadder` reads those records and adds one line per level against its next lower rung.
 */
#include "headless/Ladder.h"

#include "bot/LearnedPolicy.h"
#include "headless/Arguments.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Each level's next lower rung: the scripted levels stand on each other, easy on the newcomer;
// the adaptive level starts at easy's strength, and easy is what the learned one aims to beat.
const char* nextLower(const std::string& level)
{
    // Returns null for a level with no lower rung, such as newcomer or hard's unknown names, and
    // `printLadder` then skips that level.
    if (level == "easy")
        return "newcomer";
    if (level == "hard")
        return "normal";
    return level == "normal" || level == "adaptive" || level == "learned" ? "easy" : nullptr;
}

// Returns -1 when the name is absent, for instance a learned level that was not shipped.
int indexOf(const std::vector<LadderPlayer>& players, const std::string& name)
{
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// A record with no matches or no kick-offs prints 0 % instead of dividing by zero.
double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

// Indices into the player list for each side, and the seed of that one game.
struct Game {
    int blue, red;
    uint64_t seed;
};

}

// `side` 0 is blue and 1 is red, and it also indexes the per-side arrays. For example, with blue 3
// and red 1 and `side` 1, mine is 1 and theirs is 3, so the match counts as a loss.
void LadderRecord::add(const MatchOutcome& outcome, int side, double matchMinutes)
{
    const int mine = side == 0 ? outcome.blueGoals : outcome.redGoals;
    const int theirs = side == 0 ? outcome.redGoals : outcome.blueGoals;
    ++matches;
    wins += mine > theirs;
    draws += mine == theirs;
    losses += mine < theirs;
    scored += mine;
    conceded += theirs;
    minutes += matchMinutes;
    kickoffs += outcome.kickoffs;
    quickScored += outcome.quickGoals[side];
    quickConceded += outcome.quickGoals[1 - side];
    matchesConcededQuick += outcome.quickGoals[1 - side] > 0;
    // The longest stall over all matches is kept, not a sum.
    longestStill = std::max(longestStill, outcome.stuckSeconds[side]);
}

std::vector<LadderPlayer> ladderPlayers()
{
    std::vector<LadderPlayer> players;
    // Learned is left out unless its network ships, so the ladder has eight or nine players.
    for (BotLevel level : {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard, BotLevel::Adaptive, BotLevel::Learned}) {
        if (level == BotLevel::Learned && !LearnedPolicy::shipped())
            continue;
        DriverSetup setup;
        setup.kind = DriverKind::Bot;
        setup.level = level;
        players.push_back({botLevelName(level), setup});
    }
    for (const char* name : {"idle", "random", "newcomer", "rusher"}) {
        DriverSetup setup;
        parseDriverName(name, setup.kind);
        players.push_back({name, setup});
    }
    return players;
}

LadderResult playLadder(const LadderSetup& setup)
{
    LadderResult result;
    result.players = ladderPlayers();
    const int n = static_cast<int>(result.players.size());
    std::vector<Game> games;
    // The seed is the count of games already listed, so games get `seed`, `seed`+1 and so on in
    // listing order. For example, 8 players and 4 matches give 8·7·4 = 224 games.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            for (int i = 0; a != b && i < setup.matches; ++i)
                games.push_back({a, b, setup.seed + games.size()});

    std::vector<MatchOutcome> outcomes(games.size());
    std::atomic<size_t> next{0};
    // `next++` is an atomic fetch-and-add, so each game index goes to exactly one thread. Each
    // thread writes only `outcomes[g]`, so no lock is needed.
    auto work = [&] {
        for (size_t g = next++; g < games.size(); g = next++) {
            HeadlessSetup match;
            match.blue = result.players[static_cast<size_t>(games[g].blue)].setup;
            match.red = result.players[static_cast<size_t>(games[g].red)].setup;
            match.minutes = setup.minutes;
            outcomes[g] = playHeadlessMatch(match, games[g].seed);
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs `work` as well, so `threads` K gives K workers
    // in all.
    for (int k = 1; k < setup.threads; ++k)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();

    // An n×n table whose diagonal stays empty, because a player never meets itself.
    result.pairs.assign(static_cast<size_t>(n), std::vector<LadderRecord>(static_cast<size_t>(n)));
    result.overall.assign(static_cast<size_t>(n), LadderRecord());
    for (size_t g = 0; g < games.size(); ++g) {
        const size_t blue = static_cast<size_t>(games[g].blue), red = static_cast<size_t>(games[g].red);
        // Each game is added from both sides: blue's record against red, and red's record against
        // blue.
        result.pairs[blue][red].add(outcomes[g], 0, setup.minutes);
        result.pairs[red][blue].add(outcomes[g], 1, setup.minutes);
        result.overall[blue].add(outcomes[g], 0, setup.minutes);
        result.overall[red].add(outcomes[g], 1, setup.minutes);
    }
    return result;
}

void printLadder(const LadderResult& result, const LadderSetup& setup, std::ostream& out)
{
    const std::vector<LadderPlayer>& players = result.players;
    const size_t n = players.size();
    char line[256];
    out << "ladder: " << n << " players, every pair both ways round, " << setup.matches << " matches of "
        << setup.minutes << " min each way\n\n";
    out << "wins-draws-losses of each row against each column\n" << std::string(10, ' ');
    for (const LadderPlayer& p : players) {
        std::snprintf(line, sizeof line, "%9s", p.name.c_str());
        out << line;
    }
    out << "\n";
    for (size_t a = 0; a < n; ++a) {
        std::snprintf(line, sizeof line, "%-10s", players[a].name.c_str());
        out << line;
        for (size_t b = 0; b < n; ++b) {
            const LadderRecord& r = result.pairs[a][b];
            // The diagonal prints a dot, since those records hold no matches.
            if (a == b)
                std::snprintf(line, sizeof line, "%9s", ".");
            else
                std::snprintf(line, sizeof line, "%9s",
                              (std::to_string(r.wins) + "-" + std::to_string(r.draws) + "-" + std::to_string(r.losses)).c_str());
            out << line;
        }
        out << "\n";
    }

    out << "\nplayer     matches   wins  draws losses  goals/min  against/min  longest still s\n";
    for (size_t a = 0; a < n; ++a) {
        const LadderRecord& r = result.overall[a];
        // The minute total is floored at 1e-9 so an empty record does not divide by zero.
        std::snprintf(line, sizeof line, "%-10s %7d %5.0f %% %4.0f %% %4.0f %% %10.2f %12.2f %16.1f\n",
                      players[a].name.c_str(), r.matches, percent(r.wins, r.matches), percent(r.draws, r.matches),
                      percent(r.losses, r.matches), r.scored / std::max(1e-9, r.minutes),
                      r.conceded / std::max(1e-9, r.minutes), r.longestStill);
        out << line;
    }

    // Kick-offs: goals within the first seconds of play after one.
    const int newcomer = indexOf(players, "newcomer"), rusher = indexOf(players, "rusher");
    std::snprintf(line, sizeof line, "\ngoals within %.0f s of a kick-off\n", kQuickGoalSeconds);
    out << line << "level      against newcomer: matches it scored so   rusher's against it: per kick-off\n";
    // The whole table is skipped when newcomer or rusher is missing, and only computer levels get
    // a row.
    for (size_t a = 0; a < n && newcomer >= 0 && rusher >= 0; ++a) {
        if (players[a].setup.kind != DriverKind::Bot)
            continue;
        // This is newcomer's record against `a`, so its quick goals conceded count the matches in
        // which `a` scored within the quick-goal time of a kick-off.
        const LadderRecord& vsNewcomer = result.pairs[static_cast<size_t>(newcomer)][a];
        // This is rusher's record against `a`: its quick goals are set against all the kick-offs
        // of those matches.
        const LadderRecord& vsRusher = result.pairs[static_cast<size_t>(rusher)][a];
        std::snprintf(line, sizeof line, "%-10s %18d of %-3d (%3.0f %%) %20d of %-3d (%3.0f %%)\n",
                      players[a].name.c_str(), vsNewcomer.matchesConcededQuick, vsNewcomer.matches,
                      percent(vsNewcomer.matchesConcededQuick, vsNewcomer.matches), vsRusher.quickScored,
                      vsRusher.kickoffs, percent(vsRusher.quickScored, vsRusher.kickoffs));
        out << line;
    }
    out << "\n";
    // One line per level that has a lower rung in the ladder; the wording is read by scripts.
    for (size_t a = 0; a < n; ++a) {
        const char* lower = nextLower(players[a].name);
        // Needs both a lower rung by name and that rung present in the list.
        const int b = lower ? indexOf(players, lower) : -1;
        if (players[a].setup.kind != DriverKind::Bot || b < 0)
            continue;
        const LadderRecord& r = result.pairs[a][static_cast<size_t>(b)];
        std::snprintf(line, sizeof line, "level %s beats %s in %.0f %%\n", players[a].name.c_str(), lower,
                      percent(r.wins, r.matches));
        out << line;
    }
}

int runLadderCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    LadderSetup setup;
    // Arguments after the command word come in name and value pairs. A name with no value, or an
    // unknown name, leaves `ok` false.
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        long long number = 0;
        bool ok = i + 1 < argc;
        if (ok && name == "--matches" && (ok = parseNumber(value, 1, 10000, number)))
            setup.matches = static_cast<int>(number);
        else if (ok && name == "--minutes")
            ok = parseDecimal(value, 0.0, 1000.0, setup.minutes) && setup.minutes > 0.0;
        else if (ok && name == "--threads" && (ok = parseNumber(value, 1, 256, number)))
            setup.threads = static_cast<int>(number);
        else if (name != "--matches" && name != "--threads")
            ok = false;
        if (!ok) {
            // Exit code 2 means the arguments were wrong; nothing is played.
            err << "usage: ovu-sim --ladder [--matches N] [--minutes M] [--threads K]\n";
            return 2;
        }
    }
    printLadder(playLadder(setup), setup, out);
    return 0;
}
