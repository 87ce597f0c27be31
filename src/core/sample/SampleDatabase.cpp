#include "sample/SampleDatabase.h"
#include "sample/SampleTransfers.h"

#include "shell/ProgressWindow.h"
#include "database/Database.h"
#include "database/TableFiles.h"
#include "database/Tables.h"
#include "database/Text.h"
#include "database/Validation.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace {

// A fixed generator (splitmix64) rather than the library's, so that the sample's bytes never
// depend on the Qt version.
class Random
{
public:
    explicit Random(quint64 seed) : state(seed) {}
    quint64 next()
    {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); } // inclusive
    bool chance(int percent) { return below(100) < percent; }
    void fill(void *bytes, size_t n)
    {
        auto *out = static_cast<unsigned char *>(bytes);
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<unsigned char>(next());
    }
    template <typename T>
    const T &pick(const QVector<T> &list) { return list.at(below(list.size())); }

private:
    quint64 state;
};

QStringList words(const char *text)
{
    QStringList list = QString::fromUtf8(text).split(QLatin1Char(' '));
    list.removeAll(QString());
    return list;
}

// A family of nations that share the look of their names.
struct LanguageGroup
{
    const char *firstNames;
    const char *surnameStarts;
    const char *surnameMiddles; // "-" stands for no middle part
    const char *surnameEnds;
    const char *cityStarts;
    const char *cityEnds;
    const char *clubPatterns; // "%1" is the city; "|" separates the long and the short form
    const char *commonNameEnds; // nicknames built from first names; empty when the group has none
};

const LanguageGroup languageGroups[] = {
    // 0 British Isles and the English-speaking world
    {"James John Paul David Michael Steven Gary Mark Lee Craig Darren Wayne Ryan Jamie Kieran Liam Sean Declan Owen Gareth Rhys Callum Robbie Shaun Dean",
     "Ash Brad Car Clar Dav Ed Fair Gil Hart Kirk Lamb Mac Mor New Park Rob Stan Thom Walk Whit Wood Brook Church Fletch Hol",
     "- - - ing ley s ford",
     "er son ton ley wood ham man well by field ridge worth shaw",
     "Ash Brad Chester Dun Glen Hart Kings Lake Mill Nor Ports Red Shef Stan Wey Whit Wolver Brent Car Cole",
     "field ton bury ford mouth side wick ham pool dale caster stone",
     "%1 United|%1 Utd;%1 City|%1 City;%1 Town|%1 Town;%1 Rovers|%1 Rovers;%1 Athletic|%1 Athletic;%1 Albion|%1 Albion;%1 Wanderers|%1 Wanderers;%1 County|%1 County",
     ""},
    // 1 German-speaking and Dutch
    {"Michael Stefan Thomas Jürgen Oliver Christian Markus Sebastian Lukas Tobias Jörg Günter Uwe Dirk Ruud Edwin Jaap Patrick Frank Marco Björn Dennis Sören Kai Maik",
     "Bau Schm Müll Wein Hoff Beck Schn Fisch Kling Sch Zimm Ball Brück Kö Grü Jans Bos Van de Kuyt Dij Ste Hüb Rö Mei",
     "- - - er en el",
     "er mann meier ke bach berg inger ling hof stra ens sen",
     "Mün Ham Dort Bre Stutt Frei Gött Osna Amst Rotter Eind Utr Nür Lüb Kais Würz Aach Zwo Gron Heer",
     "burg ster stadt heim dorf hausen dam hoven recht feld bruck",
     "FC %1|FC %1;SV %1|SV %1;%1er SV|%1er SV;VfB %1|VfB %1;Borussia %1|Borussia %1;SC %1|SC %1;%1 04|%1 04;Fortuna %1|Fortuna %1",
     ""},
    // 2 Spanish-speaking
    {"José Juan Carlos Luis Javier Miguel Antonio Fernando Raúl Diego Pablo Sergio Iván Andrés Alejandro Martín Ramón Joaquín Ángel Rubén Ignacio Óscar Gonzalo Nicolás Íñigo",
     "Gonz Rodr Fern Lóp Martín Sánch Pér Góm Jimén Muñ Álvar Romer Navarr Torr Domíng Vázqu Ramír Gil Serr Blanc Suár Molin Morál Ortiz Delg",
     "- - - it ed",
     "ez es o a ero ado ino ón era illo ardo udo",
     "San Villa Monte Puerto Valle Río Santa Nueva Alba Los Mar Ciudad Torre Palma Sierra Cerro Campo Oro Piedra Vera",
     "real lobos grande verde del Sol hermosa nueva blanca alta dorada",
     "Real %1|Real %1;CD %1|%1;Atlético %1|Atlético %1;Deportivo %1|Deportivo %1;Club %1|%1;Racing %1|Racing %1;Unión %1|Unión %1;Sporting %1|Sporting %1",
     ""},
    // 3 Portuguese-speaking
    {"João Paulo Luís Ricardo Rui Nuno Sérgio Fábio Márcio André Tiago Gonçalo Rodrigo Luiz Edson Cláudio Marcos Júlio Rogério Anderson Fabrício Adriano Gilberto Vítor Renato",
     "Silv Sant Ferr Per Oliv Cost Rodr Mart Jes Sous Fern Gonç Gom Lop Marq Alv Almeid Ribeir Pint Carvalh Teix Mour Cardos Macied Araúj",
     "- - - in",
     "a o es eira ães ado inho elo ão ira oso",
     "São Porto Vila Santa Belo Rio Campo Nova Ponta Serra Boa Monte Vale Praia Lagoa Pedra Foz Barra Alto Cruz",
     "_Alegre _Grande _Verde _Novo _Branco _Real _do_Sul _da_Serra _Bonito _Formosa -",
     "Sport %1|%1;%1 FC|%1 FC;Atlético %1|Atlético %1;Sporting %1|Sporting %1;União %1|União %1;Grêmio %1|Grêmio %1;Esporte Clube %1|EC %1;Académico %1|Académico %1",
     "inho ão ito"},
    // 4 French-speaking
    {"Jean Pierre Thierry Didier Laurent Frédéric Sébastien Olivier Patrice Emmanuel Noël Hervé Jérôme Cédric Grégory Stéphane Éric Yannick François Zinédine Bernard Claude Lilian Amara Kolo",
     "Dub Mart Bern Laf Lem Gir Ren Fourn Mor Garn Roux Blanch Chev Dupr Fauv Gaut Leclerc Mercier Perr Rich Touré Diall Camar Koné Trao",
     "- - - ol",
     "and ois et eau ier in ard on elle é ou y",
     "Saint Mont Ville Pont Beau Château Font Bourg Neuf Roche Clair Lac Val Belle Grand Mar Sainte Port Bois Champ",
     "-sur-Mer ville court mont aine lieu ère y ac ange",
     "%1 FC|%1;Olympique %1|%1;AS %1|AS %1;Stade %1|Stade %1;Racing Club %1|RC %1;US %1|US %1;Étoile %1|Étoile %1;Sporting %1|%1 SC",
     ""},
    // 5 Italian-speaking
    {"Marco Paolo Alessandro Francesco Luca Andrea Giuseppe Fabio Massimo Roberto Stefano Gianluca Christian Filippo Simone Davide Nicolò Riccardo Daniele Enrico Gennaro Ciro Mattia Tommaso Pietro",
     "Ross Russ Ferr Espos Bianch Roman Colomb Ricc Marin Grec Bruno Gall Cont De Luc Mancin Costa Giordan Rizz Lombard Moret Barbier Fontan Santor Marian",
     "- - - ell in",
     "i o a etti ini oni one elli ucci ato ino ieri",
     "Castel Monte Villa Porto San Borgo Ponte Roccia Torre Valle Campo Santa Pietra Bella Lago Rivo Fonte Isola Colle Mare",
     "nuovo alto franco verde bello rosso fiore mare sole vecchio",
     "AC %1|%1;US %1|%1;%1 Calcio|%1;Sporting %1|%1 S.;Virtus %1|Virtus %1;Pro %1|Pro %1;Real %1|Real %1;Atletico %1|Atl. %1",
     ""},
    // 6 Czech and Slovak (the special letters)
    {"Pavel Jan Tomáš Jiří Petr Karel Vladimír Radek Marek Michal Zdeněk Luboš Bořek Jaroslav Václav Milan Libor Dušan Ondřej Přemysl Vratislav Štěpán Ňuko Ďurko Ěvžen",
     "Dvoř Nov Svob Čern Kuč Pospíš Hájk Krejč Maruš Šmic Řezn Žáč Kadleč Beneš Vrab Holub Jelín Rů Ďurič Bart Horv Poláč Šust Kopeč Němeč Kaň Hrdl Ševč Žitň Tům Růž Kož",
     "- - - ič ov",
     "ák ek ík a ý ová ička ec il ař ka an ský",
     "Česká Ďáblice Ěšín Ňůkov Řevnice Šumperk Ůdolí Žilina Brno Plzeň Ostrava Olomouc Zlín Teplice Příbram Jablonec Liberec Kladno Třinec Opava",
     "- - - _nad_Vltavou _Město _Horní _Dolní",
     "FK %1|FK %1;SK %1|SK %1;Baník %1|Baník %1;Slavoj %1|Slavoj %1;Dukla %1|Dukla %1;Tatran %1|Tatran %1;Spartak %1|Spartak %1;MFK %1|MFK %1",
     ""},
    // 7 South Slavic
    {"Zoran Dragan Goran Milan Nenad Predrag Dejan Siniša Darko Davor Zvonimir Robert Aljoša Boško Ivica Slaven Mateja Nikola Savo Vladimir Marko Alen Igor Dario Dado",
     "Jov Pet Nik Mark Stojk Djordj Iv Kovač Babič Mil Pav Radov Tod Šuk Bok Jar Bošk Vuk Maʥ Prosin Stank Lukič Ostoj Kranj Simič",
     "- - - an el",
     "ič ovič evič ski ac ec in ko",
     "Novi Stari Beli Gornji Donji Veliki Mali Kraljevo Split Osijek Rijeka Zadar Niš Kragujevac Subotica Maribor Celje Mostar Tuzla Bitola",
     "- - - _Grad _Selo _Polje _Brod",
     "FK %1|%1;NK %1|NK %1;HNK %1|HNK %1;Radnički %1|Radnički %1;Partizan %1|Partizan %1;Sloboda %1|Sloboda %1;Vojvodina %1|Vojvodina %1;Olimpija %1|Olimpija %1",
     ""},
    // 8 Polish, Russian, Ukrainian and the east
    {"Andrzej Tomasz Piotr Marek Jerzy Krzysztof Sergei Andrei Dmitri Aleksandr Oleg Vladimir Igor Yuri Viktor Maksim Ruslan Artem Bogdan Serhiy Anatoliy Kakha Georgi Levan Mikhail",
     "Kowal Nowak Woj Kamin Lewand Zieli Szyman Iva Smir Kuzne Popo Soko Lebed Kozl Novik Moroz Volk Shevch Rebr Kvar Arve Tsere Kaladz Belo Zhuk",
     "- - - ov ev",
     "ski czyk ak ov ev in enko uk ich iani adze",
     "Novo Stara Biala Zielona Kras Gor Vol Dnepro Zapo Lugan Bely Vitebsk Rostov Kazan Samara Lviv Odessa Gdynia Lodz Poznan",
     "grad gorsk sk ov yansk polis ino ka",
     "Dynamo %1|Dynamo %1;Spartak %1|Spartak %1;Lokomotiv %1|Lokomotiv %1;Torpedo %1|Torpedo %1;Shakhtar %1|Shakhtar %1;Legia %1|Legia %1;Wisla %1|Wisla %1;Zenit %1|Zenit %1",
     ""},
    // 9 Hungarian, Romanian and Bulgarian
    {"László István Gábor Zoltán Attila Péter Tamás Sándor Gheorghe Dorinel Adrian Florin Ionel Cosmin Dan Hristo Krasimir Stilian Dimitar Lyuboslav Emil Bálint Miklós Lajos Csaba",
     "Nagy Kovács Tóth Szab Horv Varg Kiss Moln Németh Farkas Pop Hag Mutu Petres Munteanu Ilie Radoi Stoich Berbat Letch Petr Todor Ivan Kolev Georg",
     "- - - es",
     "escu eanu ov ev i ó ás ai u a",
     "Szeged Debrecen Pécs Gyor Kecskemét Cluj Iasi Timisoara Craiova Brasov Plovdiv Varna Burgas Ruse Sofia Arad Oradea Bacau Galati Sibiu",
     "- - - _Nord _Sud _Vest _Est",
     "Ferencváros %1|%1 FC;Honvéd %1|Honvéd %1;Dinamo %1|Dinamo %1;Steaua %1|Steaua %1;Universitatea %1|U %1;CSKA %1|CSKA %1;Levski %1|Levski %1;Rapid %1|Rapid %1",
     ""},
    // 10 Nordic
    {"Lars Henrik Anders Magnus Ole Gunnar Jens Søren Bjørn Håkan Fredrik Jesper Jørgen Kåre Tore Rune Ståle Eiður Hermann Arnór Jari Sami Mikael Teemu Jussi",
     "Ander Lars Johan Niels Peder Han Erik Kristian Ols Jens Sven Bergk Dahl Lind Sjö Holm Ström Nyl Ekl Vik Haa Solsk Rieth Gudj Litm",
     "- - - ber",
     "sen son ström gren qvist lund berg dal vik nen ssen",
     "Ålborg Århus Odense Malmö Göteborg Helsingborg Bergen Trondheim Stavanger Tromsø Molde Lillestrøm Tampere Turku Vaasa Akureyri Esbjerg Randers Halmstad Örebro",
     "- - - _Nord _Syd _Øst _Vest",
     "%1 IF|%1 IF;%1 BK|%1 BK;%1 FK|%1 FK;IFK %1|IFK %1;%1 BoIS|%1;%1 IL|%1 IL;%1 FF|%1 FF;%1 SK|%1 SK",
     ""},
    // 11 West and southern Africa (English-speaking)
    {"Nwankwo Jay-Jay Sunday Taribo Celestine Victor Emmanuel Samuel Kwame Abedi Stephen Tony Benni Lucas Quinton Siyabonga Kalusha Collins Dickson Peter Godfrey Kennedy Obafemi Yakubu Joseph",
     "Okoch Kan Oliseh Babay Aghah Ikped Owus Appi Boat Kuff Mens Fortun McCarth Radeb Nkom Bwaly Mulen Katong Odemw Amok Adebay Chukw Onye Oseid Tetteh",
     "- - - eb",
     "a o u e i ah ie oye eme wu",
     "Lagos Kano Ibadan Accra Kumasi Tamale Durban Soweto Pretoria Lusaka Kitwe Ndola Harare Bulawayo Gaborone Nairobi Mombasa Juba Enugu Warri",
     "- - - _City _Town _North _South",
     "%1 United|%1 Utd;%1 Stars|%1 Stars;%1 Pillars|%1 Pillars;%1 Hearts|%1 Hearts;%1 Chiefs|%1 Chiefs;%1 Rangers|%1 Rangers;%1 Dynamos|%1 Dynamos;%1 Sharks|%1 Sharks",
     ""},
    // 12 East Asia
    {"Hidetoshi Shinji Junichi Takayuki Naohiro Kazuyoshi Ji-Sung Myung-Bo Sun-Hong Tae-Young Hao Jun Wei Yang Ming Jian Chen Kuo-Ting Shun Ka-Ho Kenji Hiroshi Daisuke Yuji Masashi",
     "Naka Ina Ono Suz Taka Yana Kawa Hata Park Kim Lee Choi Hong Seol Yoo Fan Li Zhang Wang Sun Hao Ma Chan Huang Lin",
     "- - - mo ga",
     "ta moto mura shi da ki no gawa",
     "Yoko Kashi Shimi Urawa Iwata Seoul Busan Suwon Incheon Dalian Shanghai Tianjin Beijing Taipei Kaohsiung Kowloon Macau Dili Manila Cebu",
     "hama ma zu ta wa -",
     "%1 FC|%1;%1 Antlers|%1 Antlers;%1 Reds|%1 Reds;%1 Samsung|%1 Samsung;%1 Shide|%1 Shide;%1 Shenhua|%1 Shenhua;%1 Rangers|%1 Rangers;%1 City|%1 City",
     ""},
    // 13 Arabic-speaking and Iran
    {"Mohamed Ahmed Hossam Hany Sami Nawaf Majed Youssef Mustapha Noureddine Karim Ali Hassan Khaled Tarek Walid Nabil Hamid Mehdi Ali-Reza Farhad Yasser Ayman Said Rabah",
     "Hass Hadd Saad Jab Mah Ahm Ker Nayb Chikh Madj Belm Zit Daei Karim Mahd Bagh Jaz Shar Qahtan Moub Ibrah Khal Sal Haj Mans",
     "- - - ar",
     "an i oun ouni ani ari ed ouf oui ar",
     "Cairo Alexandria Giza Riyadh Jeddah Dammam Casablanca Rabat Fès Tunis Sfax Sousse Algiers Oran Tehran Tabriz Isfahan Gaza Ramallah Hebron",
     "- - - _al-Jadida _Nord _Sud _Ouest",
     "Al %1|Al %1;%1 SC|%1 SC;Ittihad %1|Ittihad %1;Wydad %1|Wydad %1;Espérance %1|Espérance %1;MC %1|MC %1;Esteghlal %1|Esteghlal %1;Ahli %1|Ahli %1",
     ""},
    // 14 Turkish and Greek
    {"Hakan Rüstü Alpay Emre Tugay Ümit Okan Hasan Arif Ergün Yildiray Fatih Nikos Giorgos Vasilis Theodoros Angelos Stelios Kostas Dimitris Traianos Michalis Akis Zisis Antonios",
     "Sük Yil Özal Bel Ünsal Kahv Sas Akt Çolak Karaman Papad Georg Nikol Charist Karag Zagor Vryz Kapsis Dell Giann Tsiart Konst Anast Venets Fyss",
     "- - - op",
     "ür an ogl ak men opoulos idis akis as ou",
     "Istanbul Ankara Izmir Bursa Trabzon Adana Konya Samsun Denizli Antalya Athina Pireas Thessaloniki Patra Larisa Volos Xanthi Kalamata Limassol Larnaca",
     "- - - spor _City",
     "%1spor|%1spor;%1 Gençlerbirligi|%1 Gençler;%1 Belediyespor|%1 Bld.;Panionios %1|Panionios %1;AEK %1|AEK %1;Aris %1|Aris %1;PAOK %1|PAOK %1;Omonia %1|Omonia %1",
     ""},
};

struct NationSpec
{
    const char *name;
    const char *shortName;
    int group;
    int weight; // relative size of the nation's football: clubs and people
    int continent;
};

// Names as the game's database spells them (several are the database-side names of the
// nation aliases, so that the importer's default aliases find them).
const NationSpec nationSpecs[] = {
    {"England", "England", 0, 60, 0},
    {"Czech Republic", "Czech Rep.", 6, 18, 0},
    {"Holland", "Holland", 1, 30, 0},
    {"Republic of Ireland", "Rep. Ireland", 0, 10, 0},
    {"Ivory Coast", "Ivory Coast", 4, 6, 1},
    {"Brazil", "Brazil", 3, 40, 2},
    {"Germany", "Germany", 1, 50, 0},
    {"Spain", "Spain", 2, 50, 0},
    {"Italy", "Italy", 5, 50, 0},
    {"France", "France", 4, 45, 0},
    {"Slovakia", "Slovakia", 6, 10, 0},
    {"Yugoslavia", "Yugoslavia", 7, 14, 0},
    {"Scotland", "Scotland", 0, 20, 0},
    {"Wales", "Wales", 0, 8, 0},
    {"Northern Ireland", "N. Ireland", 0, 6, 0},
    {"Portugal", "Portugal", 3, 30, 0},
    {"Argentina", "Argentina", 2, 35, 2},
    {"Austria", "Austria", 1, 14, 0},
    {"Switzerland", "Switzerland", 1, 14, 0},
    {"Belgium", "Belgium", 4, 18, 0},
    {"Denmark", "Denmark", 10, 14, 0},
    {"Sweden", "Sweden", 10, 16, 0},
    {"Norway", "Norway", 10, 16, 0},
    {"Finland", "Finland", 10, 8, 0},
    {"Iceland", "Iceland", 10, 4, 0},
    {"Faroe Islands", "Faroe Isl.", 10, 2, 0},
    {"Croatia", "Croatia", 7, 12, 0},
    {"Slovenia", "Slovenia", 7, 6, 0},
    {"Bosnia", "Bosnia", 7, 5, 0},
    {"FYR of Macedonia", "Macedonia", 7, 4, 0},
    {"Poland", "Poland", 8, 18, 0},
    {"Russia", "Russia", 8, 22, 0},
    {"Ukraine", "Ukraine", 8, 14, 0},
    {"Belarus", "Belarus", 8, 6, 0},
    {"Georgia", "Georgia", 8, 4, 0},
    {"Hungary", "Hungary", 9, 10, 0},
    {"Romania", "Romania", 9, 14, 0},
    {"Bulgaria", "Bulgaria", 9, 10, 0},
    {"Greece", "Greece", 14, 16, 0},
    {"Turkey", "Turkey", 14, 20, 0},
    {"Cyprus", "Cyprus", 14, 4, 0},
    {"San Marino", "San Marino", 5, 1, 0},
    {"Malta", "Malta", 5, 2, 0},
    {"Uruguay", "Uruguay", 2, 12, 2},
    {"Chile", "Chile", 2, 10, 2},
    {"Colombia", "Colombia", 2, 12, 2},
    {"Paraguay", "Paraguay", 2, 8, 2},
    {"Peru", "Peru", 2, 8, 2},
    {"Venezuela", "Venezuela", 2, 6, 2},
    {"Ecuador", "Ecuador", 2, 6, 2},
    {"Bolivia", "Bolivia", 2, 5, 2},
    {"Mexico", "Mexico", 2, 20, 3},
    {"Costa Rica", "Costa Rica", 2, 4, 3},
    {"Honduras", "Honduras", 2, 3, 3},
    {"USA", "USA", 0, 14, 3},
    {"Canada", "Canada", 0, 6, 3},
    {"Jamaica", "Jamaica", 0, 3, 3},
    {"Trinidad & Tobago", "Trinidad", 0, 3, 3},
    {"US Virgin Islands", "US Virgin Is.", 0, 1, 3},
    {"Cayman Islands", "Cayman Is.", 0, 1, 3},
    {"Antigua & Barbuda", "Antigua", 0, 1, 3},
    {"St Kitts & Nevis", "St Kitts", 0, 1, 3},
    {"Saint Lucia", "St Lucia", 0, 1, 3},
    {"St Vincent & The Grenadines", "St Vincent", 0, 1, 3},
    {"Turks and Caicos Islands", "Turks & Caicos", 0, 1, 3},
    {"Surinam", "Surinam", 1, 2, 2},
    {"Australia", "Australia", 0, 10, 5},
    {"New Zealand", "New Zealand", 0, 4, 5},
    {"New Caledonia", "New Caledonia", 4, 1, 5},
    {"Cook Islands", "Cook Islands", 0, 1, 5},
    {"Angola", "Angola", 3, 4, 1},
    {"Cape Verde Islands", "Cape Verde", 3, 2, 1},
    {"São Tomé & Principe", "São Tomé", 3, 1, 1},
    {"Mozambique", "Mozambique", 3, 3, 1},
    {"Senegal", "Senegal", 4, 5, 1},
    {"Cameroon", "Cameroon", 4, 6, 1},
    {"Mali", "Mali", 4, 3, 1},
    {"Guinea", "Guinea", 4, 3, 1},
    {"The Congo", "Congo", 4, 2, 1},
    {"Democratic Republic of Congo", "DR Congo", 4, 3, 1},
    {"Nigeria", "Nigeria", 11, 10, 1},
    {"Ghana", "Ghana", 11, 8, 1},
    {"South Africa", "South Africa", 11, 10, 1},
    {"Zambia", "Zambia", 11, 4, 1},
    {"Zimbabwe", "Zimbabwe", 11, 4, 1},
    {"Botswana", "Botswana", 11, 2, 1},
    {"Kenya", "Kenya", 11, 3, 1},
    {"South Sudan", "South Sudan", 11, 1, 1},
    {"Egypt", "Egypt", 13, 10, 1},
    {"Morocco", "Morocco", 13, 8, 1},
    {"Tunisia", "Tunisia", 13, 6, 1},
    {"Algeria", "Algeria", 13, 6, 1},
    {"Saudi Arabia", "Saudi Arabia", 13, 8, 4},
    {"Iran", "Iran", 13, 8, 4},
    {"Palestine", "Palestine", 13, 1, 4},
    {"Japan", "Japan", 12, 14, 4},
    {"South Korea", "South Korea", 12, 10, 4},
    {"North Korea", "North Korea", 12, 2, 4},
    {"China", "China", 12, 12, 4},
    {"Chinese Taipei", "Taipei", 12, 2, 4},
    {"Hong Kong", "Hong Kong", 12, 2, 4},
    {"Macau", "Macau", 12, 1, 4},
    {"Timor", "Timor", 12, 1, 4},
    {"The Philippines", "Philippines", 12, 1, 4},
};
constexpr int nationSpecCount = int(sizeof(nationSpecs) / sizeof(nationSpecs[0]));
constexpr int groupCount = int(sizeof(languageGroups) / sizeof(languageGroups[0]));

const char *const continentNames[] = {"Europe", "Africa", "South America", "North & Central America", "Asia", "Oceania"};
const char *const nationCompNames[] = {"World Cup", "European Championship", "African Nations Cup", "Copa América",
                                       "Gold Cup", "Asian Cup", "Oceania Nations Cup", "Confederations Cup"};
const char *const divisionNames[] = {"Premier Division", "First Division", "Second Division", "Third Division", "Regional League"};
const char *const colourNames[] = {"Red", "Blue", "White", "Black", "Yellow", "Green", "Orange", "Claret", "Sky Blue",
                                   "Navy", "Maroon", "Purple", "Gold", "Silver", "Amber", "Tangerine"};

struct Scale
{
    int nations;
    int clubs;
    int players;
    int nonPlayers;
    int secondNames;
    int officials;
    int cities;
    int staffHistory;
    int staffCompHistory;
    int compHistory;
};

Scale scaleFor(bool small)
{
    if (small)
        return {14, 24, 320, 60, 600, 20, 40, 300, 80, 60};
    return {nationSpecCount, 11800, 140000, 23000, 125000, 2400, 5200, 300000, 30000, 4000};
}

template <typename T>
void randomBytes(Random &random, T &field)
{
    random.fill(static_cast<void *>(&field), sizeof(field));
}

// Record text followed by the bytes the program does not interpret, which the sample fills
// so that a load and save is seen to carry them through.
void textWithTail(Random &random, const QString &text, char *field, int width)
{
    random.fill(field, size_t(width));
    char encoded[256];
    encodeRecordText(text, encoded, width);
    const int length = int(qstrnlen(encoded, uint(width)));
    std::memcpy(field, encoded, size_t(length) + (length < width ? 1 : 0));
}

void setText(char *field, int width, const QString &text)
{
    encodeRecordText(text, field, width);
}

GameDate randomDate(Random &random, int firstYear, int lastYear)
{
    const QDate date = QDate(random.between(firstYear, lastYear), 1, 1).addDays(random.below(365));
    return fromCalendarDate(date);
}

class SampleBuilder
{
public:
    SampleBuilder(Tables &t, bool small) : t(t), scale(scaleFor(small)), random(small ? 0x5EED5A11ull : 0x5EEDF011ull) {}

    void build()
    {
        t.clear();
        buildDirectory();
        buildWorld();
        buildNames();
        buildClubs();
        buildStaff();
        buildNationalTeams();
        buildOfficials();
        buildCarriedTables();
    }

private:
    struct Nation
    {
        int group;
        QVector<qint32> firstNames;
        QVector<qint32> secondNames;
        QVector<qint32> commonNames;
        QVector<qint32> clubs;   // club.dat positions
        QVector<qint32> players; // staff positions, in staff order
        int weight;
    };

    Tables &t;
    Scale scale;
    Random random;
    QVector<Nation> nations;
    QVector<QStringList> groupFirstNames;
    QVector<QStringList> groupSurnames;
    QVector<int> clubLevel;
    QVector<QVector<int>> citiesOfNation;

    int pickWeightedNation()
    {
        int total = 0;
        for (const Nation &n : nations)
            total += n.weight;
        int at = random.below(total);
        for (int i = 0; i < nations.size(); ++i) {
            at -= nations.at(i).weight;
            if (at < 0)
                return i;
        }
        return 0;
    }

    void buildDirectory()
    {
        const char *entryNames[requiredDirectoryEntries] = {};
        forEachTableFile([&](const auto &file) { entryNames[file.entry] = file.fileName; });
        const char header[8] = {'\x03', '\x00', '\x00', '\x00', '\x16', '\x00', '\x00', '\x00'};
        std::memcpy(t.directoryHeader.data(), header, 8);
        for (int i = 0; i < requiredDirectoryEntries; ++i) {
            IndexRecord entry;
            qstrncpy(entry.fileName, entryNames[i], sizeof(entry.fileName));
            entry.id = i == 21 ? 23 : i + 1;
            entry.version = 3;
            t.directory.append(entry);
        }
    }

    void buildWorld()
    {
        for (const char *name : continentNames) {
            ContinentRecord continent;
            random.fill(continent.bytes, sizeof(continent.bytes));
            const qint32 id = t.continents.size();
            std::memcpy(continent.bytes, &id, 4);
            textWithTail(random, QString::fromUtf8(name), reinterpret_cast<char *>(continent.bytes) + 4, 51);
            t.continents.append(continent);
        }
        for (const char *name : colourNames) {
            ColourRecord colour;
            random.fill(colour.bytes, sizeof(colour.bytes));
            const qint32 id = t.colours.size();
            std::memcpy(colour.bytes, &id, 4);
            textWithTail(random, QString::fromUtf8(name), reinterpret_cast<char *>(colour.bytes) + 4, 26);
            t.colours.append(colour);
        }

        for (int i = 0; i < scale.nations; ++i) {
            const NationSpec &spec = nationSpecs[i];
            NationRecord nation;
            randomBytes(random, nation);
            nation.id = i;
            setText(nation.name, sizeof(nation.name), QString::fromUtf8(spec.name));
            textWithTail(random, QString::fromUtf8(spec.shortName), nation.shortName, sizeof(nation.shortName));
            nation.clubCount = 0;
            nation.staffCount = 0;
            t.nations.append(nation);
            Nation n;
            n.group = spec.group;
            n.weight = spec.weight;
            nations.append(n);
        }

        for (int i = 0; i < int(sizeof(nationCompNames) / sizeof(nationCompNames[0])); ++i) {
            ClubCompRecord comp;
            randomBytes(random, comp);
            comp.id = i;
            textWithTail(random, QString::fromUtf8(nationCompNames[i]), comp.name, sizeof(comp.name));
            comp.opaqueRef93 = -1;
            t.nationComps.append(comp);
        }

        // Cities: spread over the nations by weight, named in the nation's own style, each
        // name once per nation.
        citiesOfNation.resize(nations.size());
        QVector<QSet<QString>> cityNames(nations.size());
        for (int i = 0; i < scale.cities; ++i) {
            const int nation = i < nations.size() ? i : pickWeightedNation();
            const LanguageGroup &g = languageGroups[nations.at(nation).group];
            const QStringList starts = words(g.cityStarts);
            QStringList ends = words(g.cityEnds);
            for (QString &end : ends)
                end = end == QLatin1String("-") ? QString() : end.replace(QLatin1Char('_'), QLatin1Char(' '));
            QString name;
            for (int attempt = 0; attempt < 20 && (name.isEmpty() || cityNames.at(nation).contains(name)); ++attempt)
                name = (starts.at(random.below(starts.size())) + ends.at(random.below(ends.size()))).trimmed();
            if (cityNames.at(nation).contains(name))
                continue; // the nation has all the towns its names can make
            cityNames[nation].insert(name);
            CityRecord city;
            randomBytes(random, city);
            city.id = t.cities.size();
            setText(city.name, sizeof(city.name), name);
            city.nation = nation;
            city.latitude = double(random.between(-45000, 65000)) / 1000.0;
            city.longitude = double(random.between(-120000, 150000)) / 1000.0;
            citiesOfNation[nation].append(qint32(city.id));
            t.cities.append(city);
        }
    }

    // Surname pools per language group: every combination of start, middle and end in a
    // shuffled but fixed order, then, where a nation needs more, double names made of two of
    // them (joined the way the group joins family names).
    void buildNamePools(const QVector<int> &wanted)
    {
        for (int g = 0; g < groupCount; ++g) {
            const LanguageGroup &group = languageGroups[g];
            groupFirstNames.append(words(group.firstNames));
            QStringList pool;
            QSet<QString> seen;
            const QStringList starts = words(group.surnameStarts);
            const QStringList middles = words(group.surnameMiddles);
            const QStringList ends = words(group.surnameEnds);
            for (const QString &start : starts) {
                for (const QString &middle : middles) {
                    for (const QString &end : ends) {
                        const QString name = start + (middle == QLatin1String("-") ? QString() : middle) + end;
                        if (!seen.contains(name)) {
                            seen.insert(name);
                            pool.append(name);
                        }
                    }
                }
            }
            for (int i = pool.size() - 1; i > 0; --i)
                pool.swapItemsAt(i, random.below(i + 1));

            int needed = 0;
            for (int n = 0; n < nations.size(); ++n) {
                if (nations.at(n).group == g)
                    needed = qMax(needed, wanted.at(n));
            }
            const QString joint = g == 2 || g == 3 ? QStringLiteral(" ") : QStringLiteral("-");
            const int singles = pool.size();
            for (int i = 0; pool.size() < needed && singles > 1; ++i) {
                const QString name = pool.at(i % singles) + joint + pool.at((i / singles + 1 + i) % singles);
                if (!seen.contains(name) && name.size() <= 50) {
                    seen.insert(name);
                    pool.append(name);
                }
            }
            groupSurnames.append(pool);
        }
    }

    qint32 addName(QVector<NameRecord> &table, const QString &text, qint32 nation)
    {
        NameRecord name;
        encodeRecordText(text, name.text, sizeof(name.text));
        name.id = table.size();
        name.nation = nation;
        name.useCount = 0;
        name.cachedText = decodeRecordText(name.text, sizeof(name.text));
        table.append(name);
        return name.id;
    }

    void buildNames()
    {

        // Second names: each nation takes its share of the total by weight.
        int totalWeight = 0;
        for (const Nation &n : qAsConst(nations))
            totalWeight += n.weight;
        QVector<int> wanted(nations.size());
        int assigned = 0;
        for (int n = 0; n < nations.size(); ++n) {
            wanted[n] = qMax(1, int(qint64(scale.secondNames) * nations.at(n).weight / totalWeight));
            assigned += wanted[n];
        }
        for (int n = 0; assigned < scale.secondNames; n = (n + 1) % nations.size(), ++assigned)
            ++wanted[n];
        buildNamePools(wanted);

        // Position 0 of the common names reads as "no common name" for staff, so it holds a
        // name nobody uses.
        addName(t.commonNames, QStringLiteral("Unused"), -1);

        for (int n = 0; n < nations.size(); ++n) {
            for (const QString &first : qAsConst(groupFirstNames.at(nations.at(n).group)))
                nations[n].firstNames.append(addName(t.firstNames, first, n));
        }
        for (int n = 0; n < nations.size(); ++n) {
            const QStringList &pool = groupSurnames.at(nations.at(n).group);
            const int start = random.below(pool.size());
            for (int i = 0; i < qMin(wanted.at(n), pool.size()); ++i)
                nations[n].secondNames.append(addName(t.secondNames, pool.at((start + i) % pool.size()), n));
        }

        // Common names: nicknames in the groups that use them.
        for (int n = 0; n < nations.size(); ++n) {
            const LanguageGroup &g = languageGroups[nations.at(n).group];
            const QStringList ends = words(g.commonNameEnds);
            if (ends.isEmpty())
                continue;
            for (const QString &first : qAsConst(groupFirstNames.at(nations.at(n).group))) {
                nations[n].commonNames.append(addName(t.commonNames, first, n));
                for (const QString &end : ends)
                    nations[n].commonNames.append(addName(t.commonNames, first.left(qMax(3, first.size() - 1)) + end, n));
            }
        }
    }

    void buildClubs()
    {
        // Club competitions: the divisions of every nation.
        QVector<QVector<qint32>> divisions(nations.size());
        for (int n = 0; n < nations.size(); ++n) {
            const int levels = qBound(1, nations.at(n).weight / 10 + 1, 5);
            for (int level = 0; level < levels; ++level) {
                ClubCompRecord comp;
                randomBytes(random, comp);
                comp.id = t.clubComps.size();
                textWithTail(random, QStringLiteral("%1 %2").arg(QString::fromUtf8(nationSpecs[n].shortName), QString::fromUtf8(divisionNames[level])),
                             comp.name, sizeof(comp.name));
                comp.opaqueRef93 = n;
                divisions[n].append(qint32(comp.id));
                t.clubComps.append(comp);
            }
        }

        QSet<QString> shortNames;
        QSet<QString> longNames;
        for (int i = 0; i < scale.clubs; ++i) {
            const int nation = i < nations.size() ? i : pickWeightedNation();
            const LanguageGroup &g = languageGroups[nations.at(nation).group];
            const QStringList patterns = QString::fromUtf8(g.clubPatterns).split(QLatin1Char(';'));
            QString longName, shortName;
            for (int attempt = 0; attempt < 40; ++attempt) {
                const QVector<int> &cities = citiesOfNation.at(nation);
                const int city = cities.at(random.below(cities.size()));
                const QString cityName = decodeRecordText(t.cities.at(city).name, sizeof(t.cities.at(city).name));
                const QStringList forms = patterns.at(random.below(patterns.size())).split(QLatin1Char('|'));
                longName = forms.at(0).arg(cityName);
                shortName = forms.at(1).arg(cityName);
                if (attempt >= 30) { // a crowded nation: the founding year tells the clubs apart
                    const QString year = QStringLiteral(" %1").arg(1870 + random.below(130));
                    longName += year;
                    shortName += year;
                }
                if (!shortNames.contains(shortName) && !longNames.contains(longName) && shortName.size() < 27 && longName.size() < 52)
                    break;
            }
            if (shortNames.contains(shortName) || shortName.size() >= 27) {
                shortName = QStringLiteral("Club %1").arg(i);
                longName = QStringLiteral("Football Club %1").arg(i);
            }
            shortNames.insert(shortName);
            longNames.insert(longName);

            ClubRecord club;
            randomBytes(random, club);
            club.id = i;
            setText(club.name, sizeof(club.name), longName);
            setText(club.shortName, sizeof(club.shortName), shortName);
            club.nation = nation;
            const QVector<qint32> &levels = divisions.at(nation);
            const int level = qMin(nations.at(nation).clubs.size() / 18, levels.size() - 1);
            club.division = levels.at(level);
            club.reserveDivision = level + 1 < levels.size() && random.chance(30) ? levels.at(level + 1) : -1;
            club.opaqueRef91 = random.chance(50) ? random.below(t.cities.size()) : -1;
            for (int r = 0; r < 9; ++r) {
                const qint32 ref = random.chance(40) ? random.below(1000) : -1;
                std::memcpy(reinterpret_cast<char *>(&club) + offsetof(ClubRecord, otherRefs) + 4 * r, &ref, 4);
            }
            t.clubs.append(club);
            nations[nation].clubs.append(i);
            clubLevel.append(level);
        }

        // One national side per nation, named after it.
        for (int n = 0; n < nations.size(); ++n) {
            ClubRecord club;
            randomBytes(random, club);
            club.id = t.clubs.size() + n;
            const QString name = decodeRecordText(t.nations.at(n).name, sizeof(t.nations.at(n).name));
            setText(club.name, sizeof(club.name), name);
            setText(club.shortName, sizeof(club.shortName), QString::fromUtf8(nationSpecs[n].shortName));
            club.nation = n;
            club.division = -1;
            club.reserveDivision = -1;
            club.opaqueRef91 = -1;
            std::memset(reinterpret_cast<char *>(&club) + offsetof(ClubRecord, otherRefs), 0xFF, 36);
            t.natClubs.append(club);
        }

        for (int i = 0; i < t.clubs.size() / 2; ++i) {
            StadiumRecord stadium;
            random.fill(stadium.bytes, sizeof(stadium.bytes));
            const qint32 id = i;
            std::memcpy(stadium.bytes, &id, 4);
            const QString club = decodeRecordText(t.clubs.at(i).shortName, sizeof(t.clubs.at(i).shortName));
            textWithTail(random, club + QStringLiteral(" Stadium"), reinterpret_cast<char *>(stadium.bytes) + 4, 51);
            t.stadiums.append(stadium);
        }
    }

    qint32 pickName(const QVector<qint32> &own, const QVector<NameRecord> &table)
    {
        if (!own.isEmpty())
            return own.at(random.below(own.size()));
        return table.isEmpty() ? -1 : random.below(table.size());
    }

    // One staff member; players get their player data, the others their attributes and links.
    void addStaff(int nation, qint32 club, int job, bool player)
    {
        const Nation &n = nations.at(nation);
        StaffRecord staff;
        staff.id = t.staff.size();
        staff.firstName = pickName(n.firstNames, t.firstNames);
        staff.secondName = pickName(n.secondNames, t.secondNames);
        if (!n.commonNames.isEmpty() && random.chance(25))
            staff.commonName = n.commonNames.at(random.below(n.commonNames.size()));
        staff.dateOfBirth = player ? randomDate(random, 1965, 1985) : randomDate(random, 1938, 1972);
        staff.yearOfBirth = staff.dateOfBirth.year - (random.chance(5) ? 1 : 0); // the pass mends the few off by one
        staff.nation = nation;
        staff.secondNation = random.chance(8) ? random.below(nations.size()) : -1;
        staff.club = club;
        staff.setClubJob(job);
        if (club >= 0) {
            staff.clubDateJoined = randomDate(random, 1994, 2001);
            staff.clubContractEnd = randomDate(random, 2002, 2006);
        }
        staff.nationalClubDateJoined = GameDate();
        staff.nationalClubContractEnd = GameDate();
        random.fill(staff.ratings, sizeof(staff.ratings));
        staff.setOpaque94(random.below(9));
        staff.opaque96 = qint8(random.between(-1, 20));
        staff.opaqueRef105 = random.chance(20) ? random.below(5000) : -1;
        staff.byte109 = quint8(random.below(256));

        if (player) {
            staff.setClassification(job >= 12 && job <= 15 ? 3 : (random.chance(3) ? 4 : 2));
            PlayerRecord data;
            data.id = t.players.size();
            const int level = club >= 0 && club < clubLevel.size() ? clubLevel.at(club) : 4;
            data.currentAbility = qint16(qBound(20, 170 - level * 25 + random.between(-30, 25), 200));
            data.potentialAbility = random.chance(2) ? qint16(-2) : qint16(qMin(200, data.currentAbility + random.below(40)));
            data.homeReputation = qint16(qBound(1, data.currentAbility + random.between(-20, 20), 200));
            data.currentReputation = qint16(qBound(1, data.currentAbility + random.between(-30, 10), 200));
            data.worldReputation = qint16(qBound(1, data.currentAbility - 40 + random.between(-20, 20), 200));
            data.setSquadNumber(random.between(1, 40));
            qint8 *positions = &data.goalkeeper;
            for (int p = 0; p < 8; ++p)
                positions[p] = qint8(random.between(1, 8));
            positions[random.below(8)] = 20;
            data.rightSide = qint8(random.below(21));
            data.leftSide = qint8(random.below(21));
            data.centralSide = qint8(random.below(21));
            data.freeRole = qint8(random.below(21));
            random.fill(data.ratings27, sizeof(data.ratings27));
            data.leftFoot = qint8(random.below(21));
            random.fill(data.ratings49, sizeof(data.ratings49));
            data.rightFoot = qint8(random.below(21));
            random.fill(data.ratings60, sizeof(data.ratings60));
            staff.playerData = t.players.size();
            staff.estimatedValue = data.currentAbility * data.currentAbility * random.between(20, 60);
            staff.reputationAmount = data.worldReputation * 100;
            t.players.append(data);
            nations[nation].players.append(t.staff.size());
        } else {
            staff.setClassification(1);
            StaffAttributeRecord attributes;
            randomBytes(random, attributes);
            t.staffAttributes.append(attributes);
            StaffLinkRecord links;
            links.id = t.staffLinks.size();
            for (int l = 0; l < 12; ++l) {
                const qint32 ref = random.chance(30) ? random.below(t.staff.size() + 1) : -1;
                std::memcpy(reinterpret_cast<char *>(&links) + offsetof(StaffLinkRecord, links) + 4 * l, &ref, 4);
            }
            staff.linkData = t.staffLinks.size();
            t.staffLinks.append(links);
            staff.estimatedValue = 0;
            staff.reputationAmount = random.between(100, 9000);
        }
        t.staff.append(staff);
    }

    void buildStaff()
    {
        const int clubs = t.clubs.size();
        const int freePlayers = scale.players / 33;
        const int clubPlayers = scale.players - freePlayers;

        // Squads shrink with the division; their sizes are scaled to the players wanted.
        QVector<int> squadWeight(clubs);
        qint64 totalWeight = 0;
        for (int c = 0; c < clubs; ++c) {
            squadWeight[c] = 40 - clubLevel.at(c) * 7 + random.below(6);
            totalWeight += squadWeight[c];
        }
        QVector<int> squadSize(clubs);
        int assigned = 0;
        for (int c = 0; c < clubs; ++c) {
            squadSize[c] = qMin(45, int(qint64(clubPlayers) * squadWeight[c] / totalWeight));
            assigned += squadSize[c];
        }
        for (int c = 0; assigned < clubPlayers; c = (c + 1) % clubs) {
            if (squadSize[c] < 45) {
                ++squadSize[c];
                ++assigned;
            }
        }
        // The other staff: a manager everywhere, then coaches and scouts where there are most players.
        static const int staffJobs[] = {1, 2, 8, 9, 10, 5, 6, 3, 8, 9, 4, 10, 7, 9};
        QVector<int> staffSize(clubs, 1);
        int others = qMax(0, scale.nonPlayers - clubs - nations.size());
        for (int round = 1; others > 0 && round < 14; ++round) {
            const int lowestLevel = qMin(4, (round - 1) / 2); // the top divisions first
            for (int c = 0; c < clubs && others > 0; ++c) {
                if (clubLevel.at(c) <= lowestLevel) {
                    ++staffSize[c];
                    --others;
                }
            }
        }

        for (int c = 0; c < clubs; ++c) {
            const int nation = t.clubs.at(c).nation;
            for (int s = 0; s < staffSize.at(c); ++s)
                addStaff(nation, c, staffJobs[s % 14], false);
            for (int p = 0; p < squadSize.at(c); ++p) {
                const int playerNation = random.chance(85) ? nation : pickWeightedNation();
                // Now and then a player also holds a second job at his club.
                const int job = random.chance(1) ? random.between(12, 15) : 11;
                addStaff(playerNation, c, job, true);
            }
        }
        for (int p = 0; p < freePlayers; ++p)
            addStaff(pickWeightedNation(), -1, 11, true);
        // The national managers, who hold no club job.
        for (int n = 0; n < nations.size(); ++n) {
            addStaff(n, -1, 0, false);
            StaffRecord &manager = t.staff.last();
            manager.nationalClub = clubs + n;
            manager.nationalClubJob = 1;
        }
    }

    void buildNationalTeams()
    {
        const int clubs = t.clubs.size();
        for (int n = 0; n < nations.size(); ++n) {
            int picked = 0;
            for (int threshold : {140, 0}) {
                for (qint32 s : qAsConst(nations.at(n).players)) {
                    if (picked >= 23)
                        break;
                    StaffRecord &staff = t.staff[s];
                    if (staff.nationalClub >= 0 || t.players.at(staff.playerData).currentAbility < threshold)
                        continue;
                    staff.nationalClub = clubs + n;
                    staff.nationalClubJob = 11;
                    staff.nationalClubDateJoined = randomDate(random, 1996, 2001);
                    staff.internationalCaps = quint8(random.between(1, 90));
                    staff.internationalGoals = quint8(random.below(staff.internationalCaps / 3 + 1));
                    ++picked;
                }
            }
        }
    }

    void buildOfficials()
    {
        for (int i = 0; i < scale.officials; ++i) {
            const int nation = pickWeightedNation();
            OfficialRecord official;
            randomBytes(random, official);
            official.id = i;
            official.firstName = pickName(nations.at(nation).firstNames, t.firstNames);
            official.secondName = pickName(nations.at(nation).secondNames, t.secondNames);
            official.dateOfBirth = randomDate(random, 1945, 1970);
            official.yearOfBirth = official.dateOfBirth.year;
            official.nation = nation;
            t.officials.append(official);
        }
    }

    // Tables the program only carries through: competition entries and histories.
    void buildCarriedTables()
    {
        for (int i = 0; i < qMax(10, t.clubComps.size() / 2); ++i) {
            StaffCompRecord comp;
            random.fill(comp.bytes, sizeof(comp.bytes));
            t.staffComps.append(comp);
        }
        for (int i = 0; i < scale.staffHistory; ++i) {
            StaffHistoryRecord history;
            randomBytes(random, history);
            history.ref4 = random.below(t.staff.size());
            history.ref10 = random.below(t.clubs.size());
            t.staffHistory.append(history);
        }
        for (int i = 0; i < scale.staffCompHistory; ++i) {
            StaffCompHistoryRecord history;
            randomBytes(random, history);
            t.staffCompHistory.append(history);
        }
        for (int i = 0; i < scale.compHistory; ++i) {
            CompHistoryRecord club;
            randomBytes(random, club);
            club.ref4 = random.below(t.clubComps.size());
            t.clubCompHistory.append(club);
            if (i % 8 == 0) {
                CompHistoryRecord nation;
                randomBytes(random, nation);
                nation.ref4 = random.below(t.nationComps.size());
                t.nationCompHistory.append(nation);
            }
        }
    }
};

} // namespace

SampleCounts sampleCounts(bool small)
{
    const Scale s = scaleFor(small);
    return {s.nations, s.clubs, s.players, s.nonPlayers, s.secondNames};
}

void buildSampleTables(Tables &tables, bool small)
{
    SampleBuilder(tables, small).build();
    ProgressWindow progress(QStringLiteral("Progress Dialog Window"), 100, false);
    validate(tables, progress);
    progress.complete(QStringLiteral("Process Complete"));
}

bool writeSampleDatabase(const QString &folder, bool small, QString *error, SampleFiles files)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("%1: the folder could not be created").arg(folder);
        return false;
    }
    Database database;
    buildSampleTables(database.tables(), small);
    const bool saved = database.save(QDir(folder).filePath(QStringLiteral("index.dat")));
    if (error)
        *error = database.errorString();
    if (!saved || files == SampleFiles::DatabaseOnly)
        return saved;
    return SampleTransfers::write(database.tables(), folder, SampleTransfers::samplePlan(small), error);
}
