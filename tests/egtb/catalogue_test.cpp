/*
 * Checks the built-in catalogue of endgame tables against known figures, then the lookup that
 * leads from material to a table. The first tests go through the descriptors and compare lengths,
 * flags, name patterns and file sizes. The later ones turn names into piece counts and use these
 * to search the signature registry, which has to be filled by registering tables first. A result
 * of 0 stands for no table, and a negative number for a table whose sides are exchanged.
 */
#include "egtb/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "egtb/table_position.h"

namespace morvane {
namespace {

// Entry 0 is left out, since a lookup uses 0 to say that there is no table.
constexpr auto TABLES = std::span(egtb_descs).subspan<1>();

// One row gives the length for one side of every table whose name fits the pattern, so tables of
// equal size share a row.
struct known_length {
    const char* names;  // a regular expression
    // The index into egtb_desc::length, 0 or 1.
    int side;
    // Counted in entries and not in bytes: a table with the 16-bit flag takes twice as many bytes.
    // The largest values, such as 18096480000, need more than 32 bits.
    std::uint64_t length;
};

// Alike pieces can change places, which makes figures easy to check against each other: three
// different pieces against a bare king give 104837040 entries on side 1, two alike give half of
// that, 52418520, and three alike a sixth, 17472840. A table may fit several rows, and these must
// then agree. The table "krbpkb", for one, is named alone and also falls under "krbpk[nbrq]", both
// times with 16637490240 for side 0.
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
    // Every other side: its index space, less the entries after its last legal position.
    {"knkp", 0, 4931904},
    {"kbkp", 0, 5112000},
    {"krkp", 0, 5072736},
    {"kqkp", 0, 4810080},
    {"kbk[nb]", 0, 1661823},
    {"krk[nbr]", 0, 1649196},
    {"kqk[nbq]", 0, 1563735},
    {"k[brq]kn", 1, 1603202},
    {"k[rq]kb", 1, 1661823},
    {"knpk", 0, 4648581},
    {"knnk", 0, 735304},
    {"kbpk", 0, 4817128},
    {"kbnk", 0, 1550620},
    {"kbbk", 0, 789885},
    {"krpk", 0, 4779530},
    {"krnk", 0, 1538479},
    {"krbk", 0, 1594560},
    {"krrk", 0, 777300},
    {"kqpk", 0, 4533490},
    {"kqnk", 0, 1459616},
    {"kqbk", 0, 1512507},
    {"kqrk", 0, 1500276},
    {"kqqk", 0, 698739},
    {"knppk", 0, 102898651},
    {"knnpk", 0, 130135501},
    {"knnnk", 0, 13486227},
    {"kbppk", 0, 106602156},
    {"kbnpk", 0, 274352939},
    {"kbnnk", 0, 43406294},
    {"kbbpk", 0, 139715040},
    {"kbbnk", 0, 44983618},
    {"kbbbk", 0, 15010230},
    {"krppk", 0, 105758666},
    {"krnpk", 0, 272153675},
    {"krnnk", 0, 43056198},
    {"krbpk", 0, 281991360},
    {"krbnk", 0, 90787358},
    {"krbbk", 0, 46242089},
    {"krrpk", 0, 137491197},
    {"krrnk", 0, 44265261},
    {"krrbk", 0, 45873720},
    {"krrrk", 0, 14644690},
    {"kqppk", 0, 100347220},
    {"kqnpk", 0, 258294639},
    {"kqnnk", 0, 40873646},
    {"kqbpk", 0, 267576632},
    {"kqbnk", 0, 86166717},
    {"kqbbk", 0, 43879679},
    {"kqrpk", 0, 265421907},
    {"kqrnk", 0, 85470603},
    {"kqrbk", 0, 88557959},
    {"kqrrk", 0, 43157690},
    {"kqqpk", 0, 123688859},
    {"kqqnk", 0, 39840787},
    {"kqqbk", 0, 41270973},
    {"kqqrk", 0, 40916820},
    {"kbnknn", 0, 2744597400},
    {"kbbknn", 0, 1398096450},
    {"kbbkbn", 0, 2796192900},
    {"krnk(nn|bb)", 0, 2723107830},
    {"krbkbb", 0, 2822371200},
    {"krrk(nn|bb|rr)", 0, 1376421030},
    {"krrk(bn|r[nb])", 0, 2752842060},
    {"kqnk(nn|bb|rr)", 0, 2583520320},
    {"kqbk(nn|bb|rr)", 0, 2677137390},
    {"kqrk(nn|bb|rr)", 0, 2656134570},
    {"kqqk(nn|bb|rr)", 0, 1237357440},
    {"kqqk(bn|r[nb]|q[nbr])", 0, 2474714880},
    {"krnk(bn|rn)", 0, 5446215660},
    {"krbk(bn|r[nb])", 0, 5644742400},
    {"kqnk(bn|r[nb]|qn)", 0, 5167040640},
    {"kqbk(bn|r[nb]|q[nb])", 0, 5354274780},
    {"kqrk(bn|r[nb]|q[nbr])", 0, 5312269140},
    {"k(bn|r[nb]|q[nbr])knn", 1, 2602976160},
    {"k(bb|rr|qq)knn", 1, 1301488080},
    {"k(bb|rr|qq)kbn", 1, 2744597400},
    {"k(r[nb]|q[nbr])kbb", 1, 2796192900},
    {"k(rr|qq)kbb", 1, 1398096450},
    {"k(rr|qq)krn", 1, 2723107830},
    {"k(rr|qq)krb", 1, 2822371200},
    {"kq[nbr]krr", 1, 2752842060},
    {"kqqkrr", 1, 1376421030},
    {"kqqkqn", 1, 2583520320},
    {"kqqkqb", 1, 2677137390},
    {"kqqkqr", 1, 2656134570},
    {"k(r[nb]|q[nbr])kbn", 1, 5489194800},
    {"k(rb|q[nbr])krn", 1, 5446215660},
    {"kq[nbr]krb", 1, 5644742400},
    {"kq[br]kqn", 1, 5167040640},
    {"kqrkqb", 1, 5354274780},
    {"knpkpp", 0, 5088408829},
    {"knpknp", 0, 12972508017},
    {"knnkpp", 0, 3242803728},
    {"knnknp", 0, 8141507232},
    {"kbpkpp", 0, 5272919368},
    {"kbpk(np|bp)", 0, 13442882944},
    {"kbpknn", 0, 8526316560},
    {"kbnkpp", 0, 6838255224},
    {"kbnk[nb]p", 0, 17168385456},
    {"kbbkpp", 0, 3483252720},
    {"kbbk[nb]p", 0, 8745187680},
    {"krpkpp", 0, 5231873656},
    {"krpk[nbr]p", 0, 13338233184},
    {"krpk(nn|bb)", 0, 8459934480},
    {"krpkbn", 0, 16919868960},
    {"krnkpp", 0, 6784283808},
    {"krnk[nbr]p", 0, 17032882752},
    {"krbkpp", 0, 7031275200},
    {"krrk[nbr]p", 0, 8608504032},
    {"kqpkpp", 0, 4962533664},
    {"kqpk[nbr]p", 0, 12651597608},
    {"kqpk(nn|bb|rr)", 0, 8024443680},
    {"kqpk(bn|r[nb])", 0, 16048887360},
    {"kqnkpp", 0, 6436756032},
    {"kqnk[nbrq]p", 0, 16160366208},
    {"kqbkpp", 0, 6669728640},
    {"kqbk[nbrq]p", 0, 16745276160},
    {"kqrkpp", 0, 6616853640},
    {"kqrk[nbrq]p", 0, 16612871664},
    {"kqqkpp", 0, 3082498008},
    {"kqqk[nbrq]p", 0, 7739363232},
    {"k[nbrq]pkpp", 1, 4966717366},
    {"k(nn|bb|qq)kpp", 1, 3197807670},
    {"k(bn|r[nb]|q[nbr])kpp", 1, 6395615340},
    {"k(nn|bb|rr|qq)knp", 1, 8227988370},
    {"k[brq]pknp", 1, 12972508017},
    {"k[brq]pknn", 1, 8141507232},
    {"k(bn|r[nb]|q[nbr])knp", 1, 16455976740},
    {"k(bn|r[nb]|q[nbr])kbp", 1, 17052633120},
    {"k(bb|rr|qq)kbp", 1, 8526316560},
    {"k[rq]pkbp", 1, 13442882944},
    {"k[rq]pkbn", 1, 17168385456},
    {"k[rq]pkbb", 1, 8745187680},
    {"k(rn|rb|q[nbr])krp", 1, 16919868906},
    {"k(rr|qq)krp", 1, 8459934426},
    {"kqpkrp", 1, 13338233184},
    {"kqpkrn", 1, 17032882752},
    {"kqpkrb", 1, 17652988800},
    {"kqpkrr", 1, 8608504032},
    {"kq[nbr]kqp", 1, 16048887306},
    {"kqqkqp", 1, 8024443626},
    {"k(nnn|bbb|rrr|qqq)kn", 1, 945889180},
    {"k(nnn|bbb|rrr|qqq)kb", 1, 980475570},
    {"k(nnn|bbb|rrr|qqq)kr", 1, 973025640},
    {"k(nnn|bbb|rrr|qqq)kq", 1, 922603650},
    {"k(bbn|rr[nb]|qq[nbr]|[brq]nn|[rq]bb|qrr)kn", 1, 2837667540},
    {"k(bbn|rr[nb]|qq[nbr]|[brq]nn|[rq]bb|qrr)kb", 1, 2941426710},
    {"k(bbn|rr[nb]|qq[nbr]|[brq]nn|[rq]bb|qrr)kr", 1, 2919076920},
    {"k(bbn|rr[nb]|qq[nbr]|[brq]nn|[rq]bb|qrr)kq", 1, 2767810950},
    {"k(rbn|qbn|qr[nb])kn", 1, 5675335080},
    {"k(rbn|qbn|qr[nb])kr", 1, 5838153840},
    {"k(rbn|qbn|qr[nb])kq", 1, 5535621900},
    {"kpppkn", 1, 1777129408},
    {"kpppkb", 1, 1842024000},
    {"kpppkq", 1, 1733232160},
    {"k[nbrq]ppkn", 1, 6838084896},
    {"k[nbrq]ppkb", 1, 7087788000},
    {"k[nbrq]ppkr", 1, 7033481568},
    {"k[nbrq]ppkq", 1, 6669309024},
    {"k(nn|bb|rr|qq)pkn", 1, 8729470080},
    {"k(nn|bb|rr|qq)pkb", 1, 9048240000},
    {"k(nn|bb|rr|qq)pkr", 1, 8978912640},
    {"k(nn|bb|rr|qq)pkq", 1, 8514011520},
    {"k(bn|r[nb]|q[nbr])pkn", 1, 17458940160},
    {"k(bn|r[nb]|q[nbr])pkr", 1, 17957825280},
    {"k(bn|r[nb]|q[nbr])pkq", 1, 17028023040},
};

// Every row is tried on every table, so the order of the rows has no meaning and a new one can go
// anywhere.
TEST(Catalogue, LengthsAreThoseOfTheFiles) {
    for (const auto& [names, side, length] : KNOWN_LENGTHS) {
        // The whole name has to match, so "krk" does not also pick out "krkp". The matcher is
        // built here, outside the inner loop, so that the expression is not compiled anew for each
        // table.
        const testing::Matcher<std::string> pattern = testing::MatchesRegex(names);
        int matches = 0;
        for (const egtb_desc& desc : TABLES) {
            if (!pattern.Matches(desc.name)) continue;
            ++matches;
            EXPECT_EQ(desc.length[side], length) << desc.name << " side " << side;
        }
        // A pattern that fits nothing would otherwise pass without comparing a single length, as a
        // mistyped name would.
        EXPECT_GT(matches, 0) << names;
    }
}

// Catalogue numbers of the tables with two bytes per entry. Renumbering the catalogue means
// renumbering this list and the next one.
constexpr int SIXTEEN_BIT_TABLES[] = {
    151, 152, 153, 163, 186, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212,
    213, 214, 216, 217, 218, 219, 220, 221, 223, 224, 225, 227, 228, 229, 231, 232, 235,
    238, 241, 243, 244, 245, 246, 249, 347, 350, 351, 353, 357, 359, 362, 366, 367, 369,
    414, 415, 416, 426, 427, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439};

// Numbers of the tables whose files are divided into extents. The flag is independent of the entry
// size: 186 stands in both lists, 151 only in the one above and 187 only here.
constexpr int SPLIT_TABLES[] = {
    186, 187, 190, 191, 193, 194, 202, 203, 205, 206, 207, 208, 209, 210, 211, 212, 214,
    215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 232,
    233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249,
    250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 262, 263, 264, 265, 343, 347,
    348, 350, 351, 352, 353, 354, 356, 357, 358, 359, 360, 361, 362, 363, 364, 366, 367,
    368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 382, 383, 384, 385, 386,
    387, 388, 389, 390, 391, 392, 393, 394, 395, 397, 398, 399, 400, 401, 402, 403, 404,
    405, 406, 407, 408, 409, 410, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422,
    423, 424, 425, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439, 440};

TEST(Catalogue, FlagsFitTheTables) {
    // Collects the numbers of the tables that have the flag. Comparing whole sets makes a failure
    // show which numbers are missing or too many, where a bare count would not.
    const auto bearing = [](std::uint32_t flag) {
        std::set<int> tables;
        for (const egtb_desc& desc : TABLES)
            if ((desc.flags & flag) != 0) tables.insert(desc.number);
        return tables;
    };
    // Four men give four such tables, one piece against its like without "kpkp". Six men give
    // fifteen, one for each pair that can be formed from five kinds of piece when both may be the
    // same.
    EXPECT_EQ(bearing(EGTB_SYMMETRIC).size(), 19u);
    EXPECT_EQ(bearing(EGTB_16BIT),
              std::set<int>(std::begin(SIXTEEN_BIT_TABLES), std::end(SIXTEEN_BIT_TABLES)));
    // The set comparison would overlook a number listed twice, since a set keeps it once. The size
    // of the array would not.
    EXPECT_EQ(std::size(SIXTEEN_BIT_TABLES), 67u);
    EXPECT_EQ(bearing(EGTB_SPLIT), std::set<int>(std::begin(SPLIT_TABLES), std::end(SPLIT_TABLES)));
    EXPECT_EQ(std::size(SPLIT_TABLES), 153u);

    int unsplit_over_2_gb = 0, unsplit_over_4_gb = 0;
    for (const egtb_desc& desc : TABLES) {
        SCOPED_TRACE(desc.name);
        const std::string_view name = desc.name;
        const std::size_t men = name.size();
        // Each comparison adds 0 or 1, so the expected count grows by one at each threshold. This
        // holds only while the catalogue is ordered by the number of men, with the three-men
        // tables first.
        EXPECT_EQ(men, 3u + (desc.number >= EGTB_FIRST_FOUR_MEN) +
                           (desc.number >= EGTB_FIRST_FIVE_MEN) +
                           (desc.number >= EGTB_FIRST_SIX_MEN));
        // A table is symmetric when both halves of its name are equal: "knkn" splits into "kn" and
        // "kn". An odd name such as "kqk" splits into "k" and "qk", which can never be equal. The
        // table "kpkp" has equal halves but must not bear the flag.
        EXPECT_EQ((desc.flags & EGTB_SYMMETRIC) != 0,
                  name.substr(0, men / 2) == name.substr(men / 2) && name != "kpkp");

        const int entry_bytes = (desc.flags & EGTB_16BIT) != 0 ? 2 : 1;
        // The two sides of a table differ in length, so the lower bound below is tested on the
        // shorter and the upper bound on the longer.
        const auto [shorter, longer] = std::ranges::minmax(desc.length);
        if ((desc.flags & EGTB_SPLIT) != 0) {
            // The shift counts whole extents of 2^31 bytes, and a remainder needs one more. With
            // one byte each, 5489194800 entries give 2, hence three extents. With two bytes each,
            // 18096480000 entries give 16, hence seventeen.
            EXPECT_GE(shorter * entry_bytes >> 31, 2u);  // 3 to 17 extents
            EXPECT_LE(longer * entry_bytes >> 31, 16u);
        } else {
            // The longer side decides, and a file of exactly 2^31 or 2^32 bytes is not counted.
            // Whatever exceeds the second limit is in the first count as well.
            unsplit_over_2_gb += longer * entry_bytes > 1ull << 31;
            unsplit_over_4_gb += longer * entry_bytes > 1ull << 32;
        }
    }
    // These files stay in one piece although their sizes do not fit a signed 32-bit offset, and
    // those in the next count do not fit an unsigned one either.
    EXPECT_EQ(unsplit_over_2_gb, 112);
    EXPECT_EQ(unsplit_over_4_gb, 37);
}

TEST(Catalogue, NamesAreCountedBySide) {
    // Five counts for the side named first, then five for the other, each in the order pawn,
    // knight, bishop, rook, queen. The kings are not counted; the second "k" switches sides. Here
    // two rooks and a queen fill places 3 and 4, and the lone pawn of the other side place 5.
    EXPECT_EQ(parse_egtb_name("kqrrkp"), (material_counts{0, 0, 0, 2, 1, 1, 0, 0, 0, 0}));
    // The letter "x" is counted as a pawn, which is why place 0 holds 1.
    EXPECT_EQ(parse_egtb_name("kbnxk"), (material_counts{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

// One test, because the registry never forgets.
TEST(Catalogue, RegistryFindsExactlyTheRegisteredMaterial) {
    const auto find = [](std::string_view name) {
        return find_egtb_by_counts(parse_egtb_name(name));
    };
    // The tree is built once while nothing is registered, so the lookup is also tried on an empty
    // registry, where it must give 0.
    build_signature_tree();
    EXPECT_EQ(find("kqkr"), 0);
    ASSERT_TRUE(register_egtb_signature(table_named("kqkr")));
    // Built again after the registration, so that the lookups below can see the new table.
    build_signature_tree();
    EXPECT_EQ(find("kqkr"), 19);
    // The same table serves both orders of the sides. The minus sign tells the caller that the
    // sides of the name are exchanged against those of the table.
    EXPECT_EQ(find("krkq"), -19);
    EXPECT_EQ(find("kqkb"), 0);

    // Registers "kqkr" a second time, which must succeed as well. The tree is not rebuilt by hand
    // here, and the lookups below must find the new tables nonetheless.
    for (const egtb_desc& desc : TABLES) ASSERT_TRUE(register_egtb_signature(desc));
    for (const egtb_desc& desc : TABLES) {
        const std::string name = desc.name;
        // The last "k" begins the second side. For "kqrkp" it is at 3, and exchanging the parts
        // gives "kpkqr".
        const std::size_t second_king = name.rfind('k');
        const std::string exchanged = name.substr(second_king) + name.substr(0, second_king);
        // With "kpkp" both orders are the same name, and the lookup answers with the exchanged
        // form, so its number comes back negative.
        EXPECT_EQ(find(name), name == "kpkp" ? -desc.number : desc.number) << name;
        // Names with equal halves read the same after the exchange, so a negative number cannot be
        // demanded for them.
        if (exchanged == name) continue;
        EXPECT_EQ(find(exchanged), -desc.number) << name;
    }
    // Material without a table must give 0 even with the full catalogue registered: bare kings,
    // four queens on one side, and seven men in several divisions.
    for (const char* name : {"kk", "kqqqqk", "kpppppk", "kpppkpp", "kkqqqqq"})
        EXPECT_EQ(find(name), 0) << name;
    // A descriptor for seven men is refused, and the refusal is reported by the return value.
    EXPECT_FALSE(register_egtb_signature({441, 0, {}, "kpppkpp", {}}));
}

}  // namespace
}  // namespace morvane
