#include "egtb/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "egtb/table_position.h"

namespace morvane {
namespace {

constexpr auto TABLES = std::span(egtb_descs).subspan<1>();

struct known_length {
    const char* names;  // a regular expression
    int side;
    std::uint64_t length;
};

constexpr known_length KNOWN_LENGTHS[] = {
    {"kpk", 0, 81664},
    {"kpk", 1, 84012},
    {"knk", 0, 26282},
    {"knk", 1, 28644},
    {"kbk", 0, 27243},
    {"kbk", 1, 28644},
    {"krk", 0, 27030},
    {"krk", 1, 28644},
    {"kqk", 0, 25629},
    {"kqk", 1, 28644},
    {"kpkp", 0, 3863492},
    {"kpkp", 1, 3863492},
    {"knkn", 0, 1603202},
    {"knkn", 1, 1603202},
    {"kqkr", 0, 1563735},
    {"kqkr", 1, 1649196},
    {"kppkp", 0, 84219361},
    {"kppkp", 1, 89391280},
    {"kpppk", 0, 26061704},
    {"kpppk", 1, 28388716},
    {"knnknn", 0, 1301488080},
    {"knnknn", 1, 1301488080},
    {"kbnkbn", 0, 5489194800},
    {"kbnkbn", 1, 5489194800},
    {"kppkpp", 0, 1917741812},
    {"kppkpp", 1, 1917741812},
    {"krrkpp", 0, 3428678952},
    {"krrkpp", 1, 3197807670},
    {"kqpkqp", 0, 12651597608},
    {"kqpkqp", 1, 12651597608},
    {"knnnkn", 0, 795687393},
    {"knnnkn", 1, 945889180},
    {"kqrbkq", 0, 5224919581},
    {"kqrbkq", 1, 5535621900},
    {"krbpkb", 0, 16637490240},
    {"krbpkb", 1, 18096480000},
    {"k[nbrq]kp", 1, 4981504},
    {"k(nn|bb|rr|qq)k", 1, 873642},
    {"k(bn|r[nb]|q[nbr])k", 1, 1747284},
    {"kppk", 0, 1806671},
    {"kppk", 1, 1912372},
    {"k[nbrq]pk", 1, 5124732},
    {"k(nnn|bbb|rrr|qqq)k", 1, 17472840},
    {"k(bbn|rr[nb]|qq[nbr]|[brq]nn|[rq]bb|qrr)k", 1, 52418520},
    {"k(rbn|qbn|qr[nb])k", 1, 104837040},
    {"k[nbrq]ppk", 1, 114742320},
    {"k(nn|bb|rr|qq)pk", 1, 153741960},
    {"k(bn|r[nb]|q[nbr])pk", 1, 307483920},
    {"kqqqk", 0, 12479974},
    {"knnk[nbrq]", 0, 44118240},
    {"kbnk[nbrq]", 0, 93037200},
    {"kbbk[nbrq]", 0, 47393100},
    {"krnk[nbrq]", 0, 92308740},
    {"krbk[nbrq]", 0, 95673600},
    {"krrk[nbrq]", 0, 46658340},
    {"kqnk[nbrq]", 0, 87576960},
    {"kqbk[nbrq]", 0, 90750420},
    {"kqrk[nbrq]", 0, 90038460},
    {"kqqk[nbrq]", 0, 41944320},
    {"k(nn|bb|rr|qq)kn", 1, 48096060},
    {"k(bn|r[nb]|q[nbr])kn", 1, 96192120},
    {"k(nn|bb|rr|qq)kb", 1, 49854690},
    {"k(bn|r[nb]|q[nbr])kb", 1, 99709380},
    {"k(nn|bb|rr|qq)kr", 1, 49475880},
    {"k(bn|r[nb]|q[nbr])kr", 1, 98951760},
    {"k(nn|bb|rr|qq)kq", 1, 46912050},
    {"k(bn|r[nb]|q[nbr])kq", 1, 93824100},
    {"kppk[nbrq]", 0, 108400260},
    {"kppkn", 1, 115899744},
    {"knpk[nbrq]", 0, 278914860},
    {"k[nbrq]pkn", 1, 295914240},
    {"knpkp", 0, 219921779},
    {"kppkb", 1, 120132000},
    {"kbpk[nbrq]", 0, 289027680},
    {"k[nbrq]pkb", 1, 306720000},
    {"kbpkp", 0, 227896016},
    {"kppkr", 1, 119209296},
    {"krpk[nbrq]", 0, 286777440},
    {"k[nbrq]pkr", 1, 304369920},
    {"krpkp", 0, 226121876},
    {"kppkq", 1, 113036880},
    {"kqpk[nbrq]", 0, 272015040},
    {"k[nbrq]pkq", 1, 288610560},
    {"kqpkp", 0, 214481388},
    {"knnkp", 0, 137991648},
    {"kbnkp", 0, 290989584},
    {"kbbkp", 0, 148223520},
    {"krnkp", 0, 288692928},
    {"krbkp", 0, 299203200},
    {"krrkp", 0, 145901232},
    {"kqnkp", 0, 273904512},
    {"kqbkp", 0, 283818240},
    {"kqrkp", 0, 281568240},
    {"kqqkp", 0, 131170128},
    {"k(nn|bb|rr|qq)kp", 1, 149445120},
    {"k(bn|r[nb]|q[nbr])kp", 1, 298890240},
    {"k[nbrq]pkp", 1, 231758952},
    {"krbknn", 0, 2822371200},
    {"kqqkqq", 0, 1237357440},
    {"kbbkbb", 0, 1398096450},
    {"krbk[nbr]p", 0, 17652988800},
    {"knnnk[nbrq]", 0, 795687393},
    {"kbnnk[nbrq]", 0, 2560971346},
    {"kbbnk[nbrq]", 0, 2654033462},
    {"kbbbk[nbrq]", 0, 885603570},
    {"krnnk[nbrq]", 0, 2540315682},
    {"krbbk[nbrq]", 0, 2728283251},
    {"krrnk[nbrq]", 0, 2611650399},
    {"krrbk[nbrq]", 0, 2706549480},
    {"krrrk[nbrq]", 0, 864592254},
    {"kqnnk[nbrq]", 0, 2411545114},
    {"kqbbk[nbrq]", 0, 2588901061},
    {"kqrrk[nbrq]", 0, 2547484064},
    {"kqqnk[nbrq]", 0, 2350606433},
    {"kqqbk[nbrq]", 0, 2434987407},
    {"kqqrk[nbrq]", 0, 2415271436},
    {"kqqqk[nbrq]", 0, 736854363},
    {"krbnk[nbrq]", 0, 5356454122},
    {"kqbnk[nbrq]", 0, 5083836303},
    {"kqrnk[nbrq]", 0, 5042765577},
    {"kqrbk[nbrq]", 0, 5224919581},
    {"kpppk[nbrq]", 0, 1537640536},
    {"knppk[nbrq]", 0, 6071020409},
    {"knnpk[nbrq]", 0, 7677994559},
    {"kbppk[nbrq]", 0, 6289527204},
    {"kbnpk[nbrq]", 0, 16186823401},
    {"kbbpk[nbrq]", 0, 8243187360},
    {"krppk[nbrq]", 0, 6239761412},
    {"krnpk[nbrq]", 0, 16057066825},
    {"krbpk[nbrq]", 0, 16637490240},
    {"krrpk[nbrq]", 0, 8112305064},
    {"kqppk[nbrq]", 0, 5920486098},
    {"kqnpk[nbrq]", 0, 15239383701},
    {"kqbpk[nbrq]", 0, 15787021288},
    {"kqrpk[nbrq]", 0, 15660230819},
    {"kqqpk[nbrq]", 0, 7297961576},
    {"k(rbn|qbn|qr[nb])kb", 1, 5882853420},
    {"k(bn|r[nb]|q[nbr])pkb", 1, 18096480000},
    {"kpppkr", 1, 1827875872},
    {"knnnkp", 0, 2531022144},
    {"kbnnkp", 0, 8146120416},
    {"kbbnkp", 0, 8441899104},
    {"kbbbkp", 0, 2816801280},
    {"krnnkp", 0, 8079921360},
    {"krbnkp", 0, 17036639904},
    {"krbbkp", 0, 8677177872},
    {"krrnkp", 0, 8306047872},
    {"krrbkp", 0, 8607504960},
    {"krrrkp", 0, 2749283520},
    {"kqnnkp", 0, 7670559696},
    {"kqbnkp", 0, 16170070752},
    {"kqbbkp", 0, 8234170512},
    {"kqrnkp", 0, 16038464256},
    {"kqrbkp", 0, 16617170832},
    {"kqrrkp", 0, 8101097520},
    {"kqqnkp", 0, 7476276864},
    {"kqqbkp", 0, 7744392000},
    {"kqqrkp", 0, 7680886080},
    {"kqqqkp", 0, 2343300048},
    {"k(nnn|bbb|rrr|qqq)kp", 1, 2939087360},
    {"k(bbn|rr[nb]|qq[nbr]|[brq]nn|[rq]bb|qrr)kp", 1, 8817262080},
    {"k(rbn|qbn|qr[nb])kp", 1, 17634524160},
    {"kpppkp", 0, 1196632735},
    {"knppkp", 0, 4796630713},
    {"knnpkp", 0, 6156616111},
    {"kbppkp", 0, 4969303175},
    {"kbnpkp", 0, 12979462304},
    {"kbbpkp", 0, 6609838740},
    {"krppkp", 0, 4929998839},
    {"krnpkp", 0, 12875424829},
    {"krbpkp", 0, 13340861520},
    {"krrpkp", 0, 6504899238},
    {"kqppkp", 0, 4677701571},
    {"kqnpkp", 0, 12219736849},
    {"kqbpkp", 0, 12658882024},
    {"kqrpkp", 0, 12557225406},
    {"kqqpkp", 0, 5851888362},
    {"kpppkp", 1, 1349124426},
    {"k[nbrq]ppkp", 1, 5271860528},
    {"k(nn|bb|rr|qq)pkp", 1, 6835422612},
    {"k(bn|r[nb]|q[nbr])pkp", 1, 13670845224},
};

TEST(catalogue, lengths_are_those_of_the_files) {
    for (const auto& [names, side, length] : KNOWN_LENGTHS) {
        const testing::Matcher<std::string> pattern = testing::MatchesRegex(names);
        int matches = 0;
        for (const egtb_desc& desc : TABLES) {
            if (!pattern.Matches(desc.name)) continue;
            ++matches;
            EXPECT_EQ(desc.length[side], length) << desc.name << " side " << side;
        }
        EXPECT_GT(matches, 0) << names;
    }
}

TEST(catalogue, flags_fit_the_tables) {
    const auto count = [](std::uint32_t flag) {
        return std::ranges::count_if(TABLES, [&](const auto& desc) { return desc.flags & flag; });
    };
    EXPECT_EQ(count(EGTB_SYMMETRIC), 19);
    EXPECT_EQ(count(EGTB_16BIT), 67);
    EXPECT_EQ(count(EGTB_SPLIT), 153);

    int unsplit_over_2_gb = 0, unsplit_over_4_gb = 0;
    for (const egtb_desc& desc : TABLES) {
        SCOPED_TRACE(desc.name);
        const std::string_view name = desc.name;
        const std::size_t men = name.size();
        EXPECT_EQ(men, 3u + (desc.number >= EGTB_FIRST_FOUR_MEN) +
                           (desc.number >= EGTB_FIRST_FIVE_MEN) +
                           (desc.number >= EGTB_FIRST_SIX_MEN));
        EXPECT_EQ((desc.flags & EGTB_SYMMETRIC) != 0,
                  name.substr(0, men / 2) == name.substr(men / 2) && name != "kpkp");

        const int entry_bytes = (desc.flags & EGTB_16BIT) != 0 ? 2 : 1;
        const auto [shorter, longer] = std::ranges::minmax(desc.length);
        if ((desc.flags & EGTB_SPLIT) != 0) {
            EXPECT_GE(shorter * entry_bytes >> 31, 2u);  // 3 to 17 extents
            EXPECT_LE(longer * entry_bytes >> 31, 16u);
        } else {
            unsplit_over_2_gb += longer * entry_bytes > 1ull << 31;
            unsplit_over_4_gb += longer * entry_bytes > 1ull << 32;
        }
    }
    EXPECT_EQ(unsplit_over_2_gb, 112);
    EXPECT_EQ(unsplit_over_4_gb, 37);
}

TEST(catalogue, names_are_counted_by_side) {
    EXPECT_EQ(parse_egtb_name("kqrrkp"), (material_counts{0, 0, 0, 2, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(parse_egtb_name("kbnxk"), (material_counts{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

// One test, because the registry never forgets.
TEST(catalogue, registry_finds_exactly_the_registered_material) {
    const auto find = [](std::string_view name) {
        return find_egtb_by_counts(parse_egtb_name(name));
    };
    build_signature_tree();
    EXPECT_EQ(find("kqkr"), 0);
    ASSERT_TRUE(register_egtb_signature(table_named("kqkr")));
    build_signature_tree();
    EXPECT_EQ(find("kqkr"), 19);
    EXPECT_EQ(find("krkq"), -19);
    EXPECT_EQ(find("kqkb"), 0);

    for (const egtb_desc& desc : TABLES) ASSERT_TRUE(register_egtb_signature(desc));
    for (const egtb_desc& desc : TABLES) {
        const std::string name = desc.name;
        const std::size_t second_king = name.rfind('k');
        const std::string exchanged = name.substr(second_king) + name.substr(0, second_king);
        EXPECT_EQ(find(name), name == "kpkp" ? -desc.number : desc.number) << name;
        if (exchanged == name) continue;
        EXPECT_EQ(find(exchanged), -desc.number) << name;
    }
    for (const char* name : {"kk", "kqqqqk", "kpppppk", "kpppkpp", "kkqqqqq"})
        EXPECT_EQ(find(name), 0) << name;
    EXPECT_FALSE(register_egtb_signature({441, 0, {}, "kpppkpp", {}}));
}

}  // namespace
}  // namespace morvane
