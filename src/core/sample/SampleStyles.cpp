/*
 * Holds the constant tables from which the sample database takes its people, places and clubs. The
 * tables are fifteen language groups, each a set of space-separated word lists and naming
 * patterns, and a list of nations. Each nation names one group by its index and also carries a
 * region number. The two counts are taken from the array sizes, so adding or removing an entry
 * updates them with no other edit. Every list is ordered and read by position. Because
 * SampleRandom::belowSkewed favours low indices, moving a name toward the front of a list makes it
 * come up more often wherever that draw is used.
 */
#include "sample/SampleStyles.h"

// Each group's fields, in order: first names, surnames and city base names, all separated by
// single spaces. Next come a '|'-separated list of surname particles, empty in most groups, and
// city patterns separated by ';' in which %1 stands for a base name. The club patterns follow as
// ';'-separated "long|short" pairs over the same %1, for example "%1 United|%1 Utd" giving "Leeds
// United" and "Leeds Utd" for a base of Leeds. Then come a suffix list (empty in most groups), a
// one-character separator ("-" or a space) and three integers. A multi-word city is kept as one
// space-free word by joining its parts with '_', as in Novi_Sad.
const LanguageGroup sampleLanguageGroups[] = {
    // 0 British Isles and the English-speaking world
    {"James John Paul David Michael Steven Gary Mark Lee Craig Darren Wayne Ryan Jamie Kieran Liam Sean Declan Owen "
     "Gareth Rhys Callum Robbie Shaun Dean Andrew Richard Stuart Neil Graham Keith Alan Ian Colin Martin Peter Simon "
     "Jason Scott Kevin Anthony Christopher Matthew Daniel Thomas Ashley Jermaine Dwight Emile Rio Teddy Trevor Nigel "
     "Barry Kenny Alistair Duncan Fraser Ewan Hamish Aaron Brendan Niall Padraig Cian Dylan Tyler Brett Clint Harry "
     "Frankie Jody Carlton Marlon Delroy Winston",
     "Smith Jones Taylor Brown Williams Wilson Johnson Davies Robinson Wright Thompson Evans Walker White Roberts Green "
     "Hall Wood Jackson Clarke Hughes Edwards Turner Hill Moore Cooper Ward Morris King Watson Harrison Morgan Baker "
     "Young Allen Mitchell Anderson Campbell Stewart Murray Ferguson MacDonald McAllister Fletcher Sheringham Ashworth "
     "Blackwell Whitfield Fairclough Kirkpatrick Summerbee Hargreaves Gallagher Fitzgerald O'Brien O'Neill Keane Quinn "
     "Duffy Llewellyn Pritchard Bellamy Sinclair Dunne Kavanagh Cunningham Rowlands Barnes Holloway Pemberton Ridley "
     "Thornton Kettering Ogilvie McCann McKenzie Grayson",
     "Ashford Bradford Chesterfield Dunfield Glenrothes Hartlepool Kingston Lakeside Millwall Northampton Portsmouth "
     "Redbridge Sheffield Stanton Weymouth Whitby Wolverhampton Brentford Carlisle Coleraine Dundee Aberdeen Swansea "
     "Wrexham Limerick Galway Sligo Ballymena Derby Burnley Blackburn Bolton Stockport Huddersfield Rochdale Barnsley "
     "Kilmarnock Motherwell Lisburn Dungannon",
     "", "%1;%1;%1;%1;%1;New %1;North %1;%1 Bay",
     "%1 United|%1 Utd;%1 City|%1 City;%1 Town|%1 Town;%1 Rovers|%1 Rovers;%1 Athletic|%1 Athletic;%1 Albion|%1 Albion;"
     "%1 Wanderers|%1 Wanderers;%1 County|%1 County",
     "", "-", 2, 2, 1},
    // 1 German-speaking and Dutch
    {"Michael Stefan Thomas Jürgen Oliver Christian Markus Sebastian Lukas Tobias Jörg Günter Uwe Dirk Ruud Edwin Jaap "
     "Patrick Frank Marco Björn Dennis Sören Kai Maik Karl-Heinz Hans-Jörg Matthias Carsten Torsten Holger Mehmet Bernd "
     "Ralf Andreas Wolfgang Dieter Alexander Florian Bastian Timo Marcel Philipp Jens Arjen Wesley Clarence Boudewijn "
     "Wim Kees Joris Bram Sander Niels Rüdiger Heiko Jörn Ulf Sven Mirko Fritz Hennes",
     "Müller Schmidt Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann Schäfer Koch Bauer Richter Klein Wolf "
     "Schröder Neumann Schwarz Zimmermann Braun Krüger Hofmann Hartmann Lange Schmitt Werner Krause Meier Lehmann "
     "Köhler Herrmann Kaiser Jansen Bakker Visser Smit Meijer Mulder Bos Vos Dijkstra Hendriks Brouwer Kuijt Seedorf "
     "Stam Overmars Kluivert Oberhuber Gruber Huber Steiner Moser Brunner Häusler Ballack Jeremies Linke Scholl Ziege "
     "Nowotny Bierhoff Wörns Kahn Jancker Strunz Eilts Häßler Brückner Vogelsang Oosterwijk Teunissen Haverkamp",
     "München Hamburg Dortmund Bremen Stuttgart Freiburg Göttingen Osnabrück Amsterdam Rotterdam Eindhoven Utrecht "
     "Nürnberg Lübeck Kaiserslautern Würzburg Aachen Zwolle Groningen Heerenveen Bielefeld Gelsenkirchen Leverkusen "
     "Mönchengladbach Wolfsburg Bochum Cottbus Rostock Salzburg Innsbruck Graz Linz Basel Zürich Luzern Enschede Arnhem "
     "Nijmegen Tilburg Haarlem",
     "van |de |van der |van den |ter ", "%1;%1;%1;%1;Bad %1;Sankt %1;%1 am See;%1erfeld",
     "FC %1|FC %1;SV %1|SV %1;%1er SV|%1er SV;VfB %1|VfB %1;Borussia %1|Borussia %1;SC %1|SC %1;%1 04|%1 04;"
     "Fortuna %1|Fortuna %1",
     "", "-", 2, 2, 1},
    // 2 Spanish-speaking
    {"José Juan Carlos Luis Javier Miguel Antonio Fernando Raúl Diego Pablo Sergio Iván Andrés Alejandro Martín Ramón "
     "Joaquín Ángel Rubén Ignacio Óscar Gonzalo Nicolás Íñigo Francisco Manuel Jesús Alberto Jorge Ricardo Roberto "
     "Gabriel Santiago Mauricio Hernán Gustavo Ariel Esteban Cristian Facundo Matías Emiliano Julio César Hugo Rodrigo "
     "Álvaro Marcelo Xavier Aitor Unai Gaizka Txiki Fabián Abelardo Agustín Maximiliano Sebastián",
     "García González Rodríguez Fernández López Martínez Sánchez Pérez Gómez Martín Jiménez Ruiz Hernández Díaz Moreno "
     "Álvarez Muñoz Romero Alonso Gutiérrez Navarro Torres Domínguez Vázquez Ramos Gil Ramírez Serrano Blanco Suárez "
     "Molina Morales Ortega Delgado Castro Ortiz Rubio Marín Sanz Iglesias Núñez Medina Garrido Cortés Castillo Santos "
     "Lozano Guerrero Cano Prieto Méndez Calvo Gallego Vidal León Herrera Márquez Peña Cabrera Flores Campos Vega "
     "Fuentes Carrasco Caballero Reyes Aguirre Verón Zanetti Batistuta Riquelme Crespo Etxeberria Urzaiz Mendieta "
     "Salgado Hierro Valerón Albelda Baraja Cañizares Zubizarreta",
     "Sevilla Valencia Zaragoza Bilbao Málaga Córdoba Valladolid Oviedo Gijón Santander Pamplona Vigo Alicante Murcia "
     "Granada Almería Huelva Cádiz Rosario Mendoza Montevideo Asunción Medellín Cali Bogotá Guadalajara Monterrey "
     "Puebla Toluca Quito Guayaquil Lima Arequipa Cuzco Santiago Valparaíso Concepción Temuco",
     "de |de la |del ", "%1;%1;%1;%1;San %1;Santa %1;Villa %1;%1 del Río;Puerto %1",
     "Real %1|Real %1;CD %1|%1;Atlético %1|Atlético %1;Deportivo %1|Deportivo %1;Club %1|%1;Racing %1|Racing %1;"
     "Unión %1|Unión %1;Sporting %1|Sporting %1",
     "ito illo", " ", 12, 10, 2},
    // 3 Portuguese-speaking
    {"João Paulo Luís Ricardo Rui Nuno Sérgio Fábio Márcio André Tiago Gonçalo Rodrigo Luiz Edson Cláudio Marcos Júlio "
     "Rogério Anderson Fabrício Adriano Gilberto Vítor Renato Ronaldo Rivaldo Roberto Carlos Eduardo Antônio Francisco "
     "Pedro Miguel Hélder Jorge Joaquim Manuel Washington Wellington Alex Denílson Edmílson Emerson Élber Giovanni "
     "Leandro Flávio Marcelo Thiago Diego Robson Wágner Jardel Caio Ânderson Osvaldo Reinaldo Valdir Gélson",
     "Silva Santos Ferreira Pereira Oliveira Costa Rodrigues Martins Jesus Sousa Fernandes Gonçalves Gomes Lopes "
     "Marques Alves Almeida Ribeiro Pinto Carvalho Teixeira Moura Cardoso Macedo Araújo Barbosa Lima Nascimento Souza "
     "Rocha Dias Monteiro Mendes Cavalcanti Figueiredo Andrade Nogueira Correia Batista Freitas Vieira Barros Moreira "
     "Azevedo Pires Ramos Cunha Coelho Matos Leite Guimarães Magalhães Brandão Sampaio Conceição Baptista Campos "
     "Fonseca Assunção Paulista Loureiro Tavares",
     "Lisboa Porto Braga Coimbra Setúbal Faro Guimarães Aveiro Leiria Viseu Funchal Santos Recife Salvador Fortaleza "
     "Curitiba Belém Manaus Goiânia Campinas Florianópolis Natal Maceió Londrina Niterói Sorocaba Luanda Benguela "
     "Maputo Beira Praia Mindelo",
     "da |dos |de ", "%1;%1;%1;%1;São %1;Vila %1;%1 do Sul;Nova %1;%1 Alegre",
     "Sport %1|%1;%1 FC|%1 FC;Atlético %1|Atlético %1;Sporting %1|Sporting %1;União %1|União %1;Grêmio %1|Grêmio %1;"
     "Esporte Clube %1|EC %1;Académico %1|Académico %1",
     "inho ão ito", " ", 10, 55, 8},
    // 4 French-speaking
    {"Jean Pierre Thierry Didier Laurent Frédéric Sébastien Olivier Patrice Emmanuel Noël Hervé Jérôme Cédric Grégory "
     "Stéphane Éric Yannick François Zinédine Bernard Claude Lilian Amara Kolo Marcel Philippe Christophe Nicolas "
     "Julien Vincent Ludovic Sylvain Fabien Mickaël Franck Johan Bixente Youri Robert Alain Michel Daniel Joseph "
     "Samuel Ibrahima Moussa Abdoulaye Salif Aliou Habib Serge Rigobert Geremi Lauren Benoît Gaël Loïc",
     "Martin Bernard Dubois Thomas Robert Richard Petit Durand Leroy Moreau Simon Laurent Lefebvre Michel David "
     "Bertrand Roux Vincent Fournier Morel Girard André Lefèvre Mercier Dupont Lambert Bonnet François Legrand Garnier "
     "Faure Rousseau Blanc Guérin Henry Roussel Nicolas Perrin Morin Mathieu Clément Gauthier Dumont Fontaine "
     "Chevalier Robin Desailly Deschamps Pirès Trezeguet Makélélé Diallo Touré Camara Koné Traoré Diop Ndiaye Sylla "
     "Cissé Keita Mbia Song Lizarazu Barthez Thuram Vieira Wiltord Dugarry Petitjean Delacroix",
     "Marseille Lyon Bordeaux Toulouse Nantes Lille Rennes Strasbourg Montpellier Auxerre Lens Bastia Sochaux Guingamp "
     "Troyes Sedan Metz Nancy Nice Cannes Caen Lorient Brest Grenoble Gueugnon Créteil Châteauroux Liège Brugge Gent "
     "Charleroi Mons Abidjan Dakar Douala Yaoundé Bamako Conakry",
     "Le |de |Ben ", "%1;%1;%1;%1;Saint-%1;%1-sur-Mer;Le %1;%1-les-Bains",
     "%1 FC|%1;Olympique %1|%1;AS %1|AS %1;Stade %1|Stade %1;Racing Club %1|RC %1;US %1|US %1;Étoile %1|Étoile %1;"
     "Sporting %1|%1 SC",
     "", "-", 2, 3, 1},
    // 5 Italian-speaking
    {"Marco Paolo Alessandro Francesco Luca Andrea Giuseppe Fabio Massimo Roberto Stefano Gianluca Christian Filippo "
     "Simone Davide Nicolò Riccardo Daniele Enrico Gennaro Ciro Mattia Tommaso Pietro Antonio Salvatore Giovanni "
     "Vincenzo Angelo Michele Lorenzo Gianluigi Alessio Dario Diego Emiliano Fabrizio Luigi Mauro Sandro Vittorio "
     "Demetrio Gaetano Raffaele Carmine Domenico Cristiano Alberto Gianfranco Ottavio Attilio",
     "Rossi Russo Ferrari Esposito Bianchi Romano Colombo Ricci Marino Greco Bruno Gallo Conti Mancini Costa Giordano "
     "Rizzo Lombardi Moretti Barbieri Fontana Santoro Mariani Rinaldi Caruso Ferrara Galli Martini Leone Longo Gentile "
     "Martinelli Vitale Lombardo Serra Coppola Marchetti Parisi Villa Conte Ferraro Ferri Fabbri Bianco Marini Grasso "
     "Valentini Messina Sala Gatti Pellegrini Palumbo Sanna Farina Rizzi Monti Cattaneo Morelli Amato Silvestri Mazza "
     "Testa Grassi Carbone Giuliani Benedetti Barone Caputo Montanari Guerra Palmieri Bernardi Fiore Ferretti Bellini "
     "Basile Riva Donati Piras Vitali Battaglia Sartori Neri Orlando Negri",
     "Torino Milano Genova Firenze Bologna Napoli Palermo Bari Lecce Parma Verona Udine Brescia Bergamo Vicenza "
     "Piacenza Perugia Cagliari Salerno Venezia Ancona Ascoli Empoli Pescara Cosenza Catania Messina Modena Livorno "
     "Treviso Rimini Siena Lucca Como Monza",
     "De |Di |Del |Lo ", "%1;%1;%1;%1;San %1;Castel %1;%1 Marittima;Borgo %1",
     "AC %1|%1;US %1|%1;%1 Calcio|%1;Sporting %1|%1 S.;Virtus %1|Virtus %1;Pro %1|Pro %1;Real %1|Real %1;"
     "Atletico %1|Atl. %1",
     "", " ", 1, 3, 1},
    // 6 Czech and Slovak (the special letters)
    {"Pavel Jan Tomáš Jiří Petr Karel Vladimír Radek Marek Michal Zdeněk Luboš Bořek Jaroslav Václav Milan Libor Dušan "
     "Ondřej Přemysl Vratislav Štěpán Martin Miroslav Josef František Roman Lukáš Jakub Vojtěch Aleš Vít Róbert Peter "
     "Ján Marián Igor Stanislav Rastislav Branislav Ladislav Kamil Daniel Filip Patrik Radoslav Čestmír Ctibor Dalibor "
     "Přemek Bohumil Ďuro Ňuko Ěvžen",
     "Dvořák Kučera Pospíšil Blažek Němec Růžička Kaňka Novák Svoboda Novotný Černý Procházka Veselý Horák Pokorný "
     "Marek Hájek Jelínek Král Beneš Fiala Sedláček Doležal Zeman Kolář Navrátil Čermák Urban Vaněk Kříž Kovář Bartoš "
     "Vlček Polák Musil Kopecký Šimek Konečný Malý Holub Štěpánek Kadlec Soukup Mareš Moravec Tichý Smetana Šafránek "
     "Žák Řezníček Šmicer Nedvěd Poborský Berger Kuka Lokvenc Koller Baroš Čech Ujfaluši Grygera Rosický Žůrek "
     "Šindelář Dvorský Kováč Hamšík Škrtel Šesták Vittek Ďurica Čaňo Kožuch Hoňek Ňachal",
     "Praha Brno Ostrava Plzeň Olomouc Liberec Jablonec Teplice Příbram Zlín Opava Třinec Kladno Drnovice Blšany Žižkov "
     "Pardubice Jihlava Bratislava Košice Žilina Trnava Nitra Prešov Ružomberok Senica Trenčín Kroměříž Děčín Třebíč "
     "Šumperk Čáslav Písek Tábor Kolín Chomutov Karviná Havířov Náchod Ďáblice Ňůkov",
     "", "%1;%1;%1;%1;%1 nad Vltavou;Horní %1;Dolní %1;Nové %1",
     "FK %1|FK %1;SK %1|SK %1;Baník %1|Baník %1;Slavoj %1|Slavoj %1;Dukla %1|Dukla %1;Tatran %1|Tatran %1;"
     "Spartak %1|Spartak %1;MFK %1|MFK %1",
     "", "-", 0, 2, 1},
    // 7 South Slavic
    {"Zoran Dragan Goran Milan Nenad Predrag Dejan Siniša Darko Davor Zvonimir Robert Aljoša Boško Ivica Slaven Mateja "
     "Nikola Savo Vladimir Marko Alen Igor Dario Dado Dražen Mladen Mirko Slaviša Saša Vladan Miroslav Branko Željko "
     "Dalibor Stjepan Tomislav Josip Ante Ivan Hrvoje Boris Zlatko Sead Elvir Emir Hasan Sergej Zlatan Srečko Milenko "
     "Ognjen Nemanja",
     "Jovanovič Petrovič Nikolič Markovič Stojkovič Djordjevič Ivanovič Kovačevič Babič Miloševič Pavlovič Radovanovič "
     "Todorovič Šuker Boban Jarni Boksič Vukovič Mijatovič Savičevič Mihajlovič Stankovič Lukič Ostojič Kranjčar Simič "
     "Prosinečki Asanovič Štimac Bilič Tudor Soldo Stanič Vlaovič Ličina Kežman Jokanovič Djukič Milinkovič Brnovič "
     "Krstajič Zahovič Udovič Pavlin Čeh Knavs Šiljak Osim Hadʥibegič Bajramovič Salihamidʥič Barbarez Maʥar "
     "Meʥugorac Žigič",
     "Beograd Novi_Sad Niš Kragujevac Subotica Čačak Kraljevo Zemun Pančevo Zagreb Split Rijeka Osijek Zadar Varaždin "
     "Pula Šibenik Ljubljana Maribor Celje Koper Kranj Sarajevo Mostar Tuzla Zenica Skopje Bitola Kumanovo Podgorica "
     "Nikšič Budva",
     "", "%1;%1;%1;%1;Novi %1;Stari %1;%1 Polje;Gornji %1",
     "FK %1|%1;NK %1|NK %1;HNK %1|HNK %1;Radnički %1|Radnički %1;Partizan %1|Partizan %1;Sloboda %1|Sloboda %1;"
     "Vojvodina %1|Vojvodina %1;Olimpija %1|Olimpija %1",
     "", "-", 0, 2, 1},
    // 8 Polish, Russian, Ukrainian, the Baltic and the Caucasus
    {"Andrzej Tomasz Piotr Marek Jerzy Krzysztof Sergei Andrei Dmitri Aleksandr Oleg Vladimir Igor Yuri Viktor Maksim "
     "Ruslan Artem Bogdan Serhiy Anatoliy Kakha Georgi Levan Mikhail Pawel Jacek Grzegorz Radoslaw Michal Kamil "
     "Mariusz Dariusz Wojciech Jakub Maciej Nikolai Alexei Valeri Yegor Roman Vadim Evgeni Sergiy Andriy Oleksandr "
     "Vitaliy Shota Giorgi Temuri Egidijus Edgaras Maris Vitalijs Aivar Mart",
     "Kowalski Nowak Wójcik Kaminski Lewandowski Zielinski Szymanski Wozniak Dabrowski Kozlowski Jankowski Mazur "
     "Kwiatkowski Krawczyk Piotrowski Grabowski Pawlowski Michalski Ivanov Smirnov Kuznetsov Popov Sokolov Lebedev "
     "Kozlov Novikov Morozov Petrov Volkov Solovyov Vasilyev Zaitsev Pavlov Semenov Golubev Vinogradov Bogdanov "
     "Vorobyov Shevchenko Rebrov Kovalenko Bondarenko Tkachenko Kravchenko Oliynyk Shevchuk Melnyk Arveladze Tsereteli "
     "Kaladze Kinkladze Beridze Gelashvili Belov Zhukov Titov Mostovoi Karpin Onopko Smertin Radimov Loskov "
     "Kanchelskis Skrela Verpakovskis Astafjevs Oper Reim",
     "Warszawa Krakow Lodz Poznan Wroclaw Gdansk Szczecin Katowice Lublin Bialystok Gdynia Plock Moskva Kazan Samara "
     "Rostov Volgograd Vladikavkaz Yaroslavl Perm Krasnodar Kyiv Kharkiv Dnipro Odesa Lviv Donetsk Zaporizhzhia Minsk "
     "Gomel Tbilisi Kutaisi Batumi Vilnius Kaunas Riga Tallinn Yerevan Almaty",
     "", "%1;%1;%1;%1;Novo%1;Stara %1;%1grad;%1sk",
     "Dynamo %1|Dynamo %1;Spartak %1|Spartak %1;Lokomotiv %1|Lokomotiv %1;Torpedo %1|Torpedo %1;"
     "Shakhtar %1|Shakhtar %1;Legia %1|Legia %1;Wisla %1|Wisla %1;Zenit %1|Zenit %1",
     "", "-", 1, 2, 1},
    // 9 Hungarian, Romanian and Bulgarian
    {"László István Gábor Zoltán Attila Péter Tamás Sándor Gheorghe Dorinel Adrian Florin Ionel Cosmin Dan Hristo "
     "Krasimir Stilian Dimitar Lyuboslav Emil Bálint Miklós Lajos Csaba Ferenc József János Imre Károly Zsolt Krisztián "
     "Tibor Viorel Mihai Bogdan Cristian Marius Daniel Gabriel Ovidiu Costel Iulian Lucian Stoyan Georgi Ivaylo "
     "Radostin Velko Marian Petar",
     "Nagy Kovács Tóth Szabó Horváth Varga Kiss Molnár Németh Farkas Balogh Papp Takács Juhász Lakatos Mészáros Oláh "
     "Rácz Fekete Szilágyi Török Fehér Balázs Gál Szücs Kocsis Pintér Fodor Szalai Sipos Magyar Lukács Gulyás Biró "
     "Király Katona Jakab Popescu Ionescu Popa Radu Dumitru Stan Stoica Matei Ciobanu Constantin Serban Mutu Hagi "
     "Petrescu Munteanu Ilie Radoi Lupescu Dumitrescu Stoichkov Berbatov Letchkov Todorov Kolev Georgiev Dimitrov "
     "Iliev Hristov Stoyanov Nikolov Yordanov Balakov Kostadinov Penev",
     "Budapest Debrecen Szeged Pécs Györ Miskolc Kecskemét Zalaegerszeg Székesfehérvár Nyíregyháza Bucuresti Cluj Iasi "
     "Timisoara Craiova Constanta Brasov Ploiesti Galati Bacau Arad Oradea Sofia Plovdiv Varna Burgas Ruse Pleven "
     "Lovech Chisinau Tiraspol",
     "", "%1;%1;%1;%1;%1 Nord;%1 Sud;Nagy%1;Stara %1",
     "Ferencváros %1|%1 FC;Honvéd %1|Honvéd %1;Dinamo %1|Dinamo %1;Steaua %1|Steaua %1;Universitatea %1|U %1;"
     "CSKA %1|CSKA %1;Levski %1|Levski %1;Rapid %1|Rapid %1",
     "", "-", 0, 2, 1},
    // 10 Nordic
    {"Lars Henrik Anders Magnus Ole Gunnar Jens Søren Bjørn Håkan Fredrik Jesper Jørgen Kåre Tore Rune Ståle Eiður "
     "Hermann Arnór Jari Sami Mikael Teemu Jussi Morten Per Thomas Peter Niclas Kim Mika Antti Pekka Jukka Petri Janne "
     "Hannu Olof Patrik Tobias Mattias Johan Erik Stig Øyvind Trond Steffen Thor Sigurður Heiðar Rúnar Gudni Brynjar "
     "Tryggvi",
     "Andersen Larsen Johansen Nielsen Pedersen Hansen Eriksson Kristiansen Olsen Jensen Svensson Dahl Lindqvist "
     "Sjöberg Holm Ström Nyberg Eklund Vik Haaland Solskjær Gudjohnsen Litmanen Laursen Schmeichel Tøfting Grønkjær "
     "Rommedahl Sand Tomasson Helveg Heintze Ljungberg Mellberg Larsson Allbäck Alexandersson Andersson Jonsson "
     "Karlsson Lundgren Nilsson Persson Gustafsson Pettersson Berg Iversen Riise Flo Carew Rekdal Solbakken Hyypiä "
     "Forssell Kolkka Tihinen Riihilahti Nurmela Hjelm Väyrynen Sigurðsson Guðmundsson Kristinsson Hreiðarsson "
     "Einarsson Þórðarson",
     "København Ålborg Århus Odense Esbjerg Randers Silkeborg Vejle Stockholm Göteborg Malmö Helsingborg Norrköping "
     "Halmstad Örebro Oslo Bergen Trondheim Stavanger Tromsø Molde Lillestrøm Bodø Helsinki Tampere Turku Vaasa Oulu "
     "Lahti Reykjavík Akureyri Keflavík Tórshavn",
     "", "%1;%1;%1;%1;%1 Nord;%1 Syd;Øster %1;%1vik",
     "%1 IF|%1 IF;%1 BK|%1 BK;%1 FK|%1 FK;IFK %1|IFK %1;%1 BoIS|%1;%1 IL|%1 IL;%1 FF|%1 FF;%1 SK|%1 SK",
     "", "-", 0, 2, 1},
    // 11 West, east and southern Africa (English-speaking)
    {"Nwankwo Jay-Jay Sunday Taribo Celestine Victor Emmanuel Samuel Kwame Abedi Stephen Tony Benni Lucas Quinton "
     "Siyabonga Kalusha Collins Dickson Peter Godfrey Kennedy Obafemi Yakubu Joseph Finidi Uche Tijani Garba Babatunde "
     "Osaze Julius Kofi Kwabena Kwadwo Yaw Augustine Isaac Shaun Aaron Thabo Teko Sibusiso Delron Bongani Benedict "
     "Fabian Moses Wilfred Adebayo Chidi Chinedu Dennis McDonald",
     "Okocha Kanu Oliseh Babayaro Aghahowa Ikpeba Owusu Appiah Boateng Kuffour Mensah Fortune McCarthy Radebe Nkomo "
     "Bwalya Mulenga Katongo Odemwingie Amokachi Adebayo Chukwu Onyewu Oseid Tetteh Yobo Okonkwo Eze Nwosu Obi Adeyemi "
     "Ogbu Lamptey Addo Asamoah Essien Gyan Agogo Pienaar Mokoena Masinga Bartlett Nyathi Ndlovu Moyo Sibanda Chirwa "
     "Banda Phiri Zulu Dlamini Mwanza Otieno Oliech Mariga Wanyama Ochieng",
     "Lagos Kano Ibadan Enugu Port_Harcourt Kaduna Jos Accra Kumasi Tamale Takoradi Durban Soweto Pretoria "
     "Johannesburg Cape_Town Bloemfontein Lusaka Kitwe Ndola Harare Bulawayo Gaborone Francistown Nairobi Mombasa "
     "Kisumu Kampala Freetown Monrovia Banjul Windhoek Lilongwe Blantyre",
     "", "%1;%1;%1;%1;%1 City;%1 Town;North %1;South %1",
     "%1 United|%1 Utd;%1 Stars|%1 Stars;%1 Pillars|%1 Pillars;%1 Hearts|%1 Hearts;%1 Chiefs|%1 Chiefs;"
     "%1 Rangers|%1 Rangers;%1 Dynamos|%1 Dynamos;%1 Sharks|%1 Sharks",
     "", "-", 0, 3, 1},
    // 12 East and South-East Asia
    {"Hidetoshi Shinji Junichi Takayuki Naohiro Kazuyoshi Ji-Sung Myung-Bo Sun-Hong Tae-Young Hao Jun Wei Yang Ming "
     "Jian Chen Kuo-Ting Shun Ka-Ho Kenji Hiroshi Daisuke Yuji Masashi Atsushi Tomokazu Koji Takashi Shunsuke Naoki "
     "Yasuhito Kazuki Ryo Tae-Uk Chun-Soo Jung-Hwan Young-Pyo Du-Ri Hyun-Jin Sang-Chul Zhiyi Haidong Mingyu Jihai "
     "Wenjun Xiaoping Jiayi Somchai Kiatisak Anh Minh Tuan Budi Bambang",
     "Nakata Inamoto Ono Suzuki Takahara Yanagisawa Kawaguchi Hattori Nakamura Tanaka Watanabe Ito Yamamoto Kobayashi "
     "Kato Yoshida Yamada Sasaki Matsumoto Inoue Kimura Hayashi Shimizu Miura Morishima Nakayama Akita Park Kim Lee "
     "Choi Hong Seol Yoo Ahn Cha Jung Kang Cho Yoon Jang Lim Song Fan Li Zhang Wang Sun Hao Ma Chen Liu Zhao Huang "
     "Zhou Wu Xu Zhu Hu Guo Lin He Gao Luo Zheng Nguyen Tran Le Pham Sukrit Senamuang Srichaphan",
     "Yokohama Kashima Shimizu Urawa Iwata Osaka Kobe Nagoya Sapporo Sendai Hiroshima Fukuoka Seoul Busan Suwon "
     "Incheon Daegu Ulsan Pohang Jeonju Dalian Shanghai Tianjin Beijing Shenzhen Chongqing Qingdao Taipei Kaohsiung "
     "Kowloon Bangkok Hanoi Jakarta Surabaya Kuala_Lumpur Manila Cebu",
     "", "%1;%1;%1;%1;%1 City;New %1",
     "%1 FC|%1;%1 Antlers|%1 Antlers;%1 Reds|%1 Reds;%1 Samsung|%1 Samsung;%1 Shide|%1 Shide;%1 Shenhua|%1 Shenhua;"
     "%1 Rangers|%1 Rangers;%1 City|%1 City",
     "", "-", 0, 5, 1},
    // 13 Arabic-speaking, Iran and the Horn of Africa
    {"Mohamed Ahmed Hossam Hany Sami Nawaf Majed Youssef Mustapha Noureddine Karim Ali Hassan Khaled Tarek Walid Nabil "
     "Hamid Mehdi Ali-Reza Farhad Yasser Ayman Said Rabah Abdullah Fahad Saleh Omar Ibrahim Hussein Mahmoud Adel Amr "
     "Hazem Ismail Rachid Abdelkrim Djamel Moussa Hicham Salaheddine Zoubeir Radhi Javad Mohammad Reza Ahmad Fuad "
     "Jamal Bassam Samir Tamer Nasser",
     "Hassan Haddad Saad Jaber Mahmoud Kerzazi Naybet Chikhaoui Madjer Belmadi Ziti Daei Karimi Mahdavikia Bagheri "
     "Jazayeri Shahrokhi Qahtani Moubarak Ibrahim Khalil Salem Hajji Mansour Abdelghani Hegazi Shehata Zaki Gomaa "
     "Barakat Saber Dhiab Jaziri Trabelsi Jaidi Bouazizi Badra Saifi Belhadj Meftah Cherrad Zaidi Hadji Bassir Chippo "
     "Hadda Sahraoui Ouaddou Hashemian Vahedi Nikbakht",
     "Cairo Alexandria Giza Port_Said Ismailia Riyadh Jeddah Dammam Casablanca Rabat Fès Marrakech Tanger Tunis Sfax "
     "Sousse Bizerte Algiers Oran Constantine Tehran Tabriz Isfahan Shiraz Mashhad Ahvaz Baghdad Basra Damascus Aleppo "
     "Amman Beirut Doha Dubai Muscat Manama Tripoli Benghazi",
     "Al-|El-|Abou |Ben ", "%1;%1;%1;%1;%1 al-Jadida;Port %1;Ain %1;Sidi %1",
     "Al %1|Al %1;%1 SC|%1 SC;Ittihad %1|Ittihad %1;Wydad %1|Wydad %1;Espérance %1|Espérance %1;MC %1|MC %1;"
     "Esteghlal %1|Esteghlal %1;Ahli %1|Ahli %1",
     "", "-", 0, 3, 1},
    // 14 Turkish, Greek and the Caucasus' south
    {"Hakan Rüstü Alpay Emre Tugay Ümit Okan Hasan Arif Ergün Yildiray Fatih Nikos Giorgos Vasilis Theodoros Angelos "
     "Stelios Kostas Dimitris Traianos Michalis Akis Zisis Antonios Tayfur Bülent Sergen Tayfun Ogün Abdullah Serkan "
     "Ilhan Oktay Tolga Gökhan Nihat Hamit Ibrahim Yiannis Panagiotis Christos Grigoris Sotiris Takis Stratos Lambros "
     "Vassilios Ioannis Ahmet Mehmet Murat Mustafa Volkan Ersun",
     "Sükür Yilmaz Özalan Belözoglu Ünsal Kahveci Sas Akyel Çolak Karaman Papadopoulos Georgiou Nikolaidis Charisteas "
     "Karagounis Zagorakis Vryzas Kapsis Dellas Giannakopoulos Tsiartas Konstantinidis Anastasiou Venetidis Fyssas "
     "Kahraman Korkmaz Erdem Aydin Öztürk Arslan Dogan Kiliç Aslan Çetin Kara Koç Kurt Özdemir Sahin Yildiz Yildirim "
     "Polat Ekinci Basturk Davala Buruk Balci Penbe Topuz Papadakis Vlachos Antoniou Dimitriou Ioannou Konstantinou "
     "Christodoulou Pappas Makris Theodorou Alexiou Samaras Tsolakis Gekas Amanatidis",
     "Istanbul Ankara Izmir Bursa Trabzon Adana Konya Samsun Denizli Antalya Kayseri Gaziantep Eskisehir Malatya "
     "Sakarya Athina Pireas Thessaloniki Patra Larisa Volos Xanthi Kalamata Irakleio Ioannina Kavala Lefkosia "
     "Limassol Larnaca Famagusta Paphos",
     "", "%1;%1;%1;%1;%1spor;Nea %1;%1köy;Ano %1",
     "%1spor|%1spor;%1 Gençlerbirligi|%1 Gençler;%1 Belediyespor|%1 Bld.;Panionios %1|Panionios %1;AEK %1|AEK %1;"
     "Aris %1|Aris %1;PAOK %1|PAOK %1;Omonia %1|Omonia %1",
     "", "-", 0, 2, 1},
};
// The count is worked out by the compiler as the array size over the entry size, which is 15 for
// groups 0 to 14. Every nation's group index further down must stay below this count, because it
// is used as a position in sampleLanguageGroups. For example, Czech Republic's 6 picks the Czech
// and Slovak group, and Brazil's 3 picks the Portuguese-speaking one. Removing a group from the
// middle of the array would shift every later index and give nations the wrong names.
const int sampleLanguageGroupCount = int(sizeof(sampleLanguageGroups) / sizeof(sampleLanguageGroups[0]));

// Names as the game's database spells them (several are the database-side names of the importer's
// nation aliases, so that its default aliases find them; none is a territory those aliases send
// to "_none").
const NationSpec sampleNations[] = {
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
    // Europe
    {"Albania", "Albania", 14, 3, 0},
    {"Andorra", "Andorra", 2, 1, 0},
    {"Armenia", "Armenia", 8, 2, 0},
    {"Azerbaijan", "Azerbaijan", 14, 2, 0},
    {"Estonia", "Estonia", 10, 2, 0},
    {"Latvia", "Latvia", 8, 2, 0},
    {"Lithuania", "Lithuania", 8, 3, 0},
    {"Liechtenstein", "Liechtenstein", 1, 1, 0},
    {"Luxembourg", "Luxembourg", 4, 2, 0},
    {"Moldova", "Moldova", 9, 2, 0},
    {"Israel", "Israel", 13, 5, 0},
    {"Kazakhstan", "Kazakhstan", 8, 2, 4},
    {"Gibraltar", "Gibraltar", 0, 1, 0},
    {"Isle of Man", "Isle of Man", 0, 1, 0},
    {"Jersey", "Jersey", 0, 1, 0},
    {"Guernsey", "Guernsey", 0, 1, 0},
    {"Alderney", "Alderney", 0, 1, 0},
    {"Gozo", "Gozo", 5, 1, 0},
    {"Northern Cyprus", "N. Cyprus", 14, 1, 0},
    {"Åland Islands", "Åland", 10, 1, 0},
    {"Kosovo", "Kosovo", 14, 1, 0},
    {"Basque Country", "Basque Country", 2, 1, 0},
    {"Catalonia", "Catalonia", 2, 1, 0},
    {"Corsica", "Corsica", 4, 1, 0},
    {"Sark", "Sark", 0, 1, 0},
    // Asia
    {"Afghanistan", "Afghanistan", 13, 1, 4},
    {"Bahrain", "Bahrain", 13, 2, 4},
    {"Bangladesh", "Bangladesh", 13, 2, 4},
    {"Bhutan", "Bhutan", 12, 1, 4},
    {"Brunei", "Brunei", 12, 1, 4},
    {"Cambodia", "Cambodia", 12, 1, 4},
    {"Guam", "Guam", 0, 1, 4},
    {"India", "India", 13, 3, 4},
    {"Indonesia", "Indonesia", 12, 3, 4},
    {"Iraq", "Iraq", 13, 3, 4},
    {"Jordan", "Jordan", 13, 2, 4},
    {"Kuwait", "Kuwait", 13, 3, 4},
    {"Kyrgyzstan", "Kyrgyzstan", 8, 1, 4},
    {"Laos", "Laos", 12, 1, 4},
    {"Lebanon", "Lebanon", 13, 2, 4},
    {"Malaysia", "Malaysia", 12, 2, 4},
    {"Maldives", "Maldives", 13, 1, 4},
    {"Mongolia", "Mongolia", 12, 1, 4},
    {"Myanmar", "Myanmar", 12, 1, 4},
    {"Nepal", "Nepal", 13, 1, 4},
    {"Oman", "Oman", 13, 2, 4},
    {"Pakistan", "Pakistan", 13, 1, 4},
    {"Qatar", "Qatar", 13, 3, 4},
    {"Singapore", "Singapore", 12, 2, 4},
    {"Sri Lanka", "Sri Lanka", 13, 1, 4},
    {"Syria", "Syria", 13, 2, 4},
    {"Tajikistan", "Tajikistan", 8, 1, 4},
    {"Thailand", "Thailand", 12, 3, 4},
    {"Turkmenistan", "Turkmenistan", 8, 1, 4},
    {"United Arab Emirates", "UAE", 13, 3, 4},
    {"Uzbekistan", "Uzbekistan", 8, 2, 4},
    {"Vietnam", "Vietnam", 12, 2, 4},
    {"Yemen", "Yemen", 13, 1, 4},
    // Africa
    {"Benin", "Benin", 4, 1, 1},
    {"Burkina Faso", "Burkina Faso", 4, 2, 1},
    {"Burundi", "Burundi", 4, 1, 1},
    {"Central African Republic", "Central Africa", 4, 1, 1},
    {"Chad", "Chad", 4, 1, 1},
    {"Comoros", "Comoros", 13, 1, 1},
    {"Djibouti", "Djibouti", 13, 1, 1},
    {"Equatorial Guinea", "Eq. Guinea", 2, 1, 1},
    {"Eritrea", "Eritrea", 11, 1, 1},
    {"Ethiopia", "Ethiopia", 11, 2, 1},
    {"Gabon", "Gabon", 4, 2, 1},
    {"Gambia", "Gambia", 11, 1, 1},
    {"Guinea-Bissau", "Guinea-Bissau", 3, 1, 1},
    {"Lesotho", "Lesotho", 11, 1, 1},
    {"Liberia", "Liberia", 11, 2, 1},
    {"Libya", "Libya", 13, 2, 1},
    {"Madagascar", "Madagascar", 4, 1, 1},
    {"Malawi", "Malawi", 11, 1, 1},
    {"Mauritania", "Mauritania", 13, 1, 1},
    {"Mauritius", "Mauritius", 4, 1, 1},
    {"Mayotte", "Mayotte", 4, 1, 1},
    {"Namibia", "Namibia", 11, 1, 1},
    {"Niger", "Niger", 4, 1, 1},
    {"Rwanda", "Rwanda", 4, 1, 1},
    {"Saint Helena", "St Helena", 0, 1, 1},
    {"Seychelles", "Seychelles", 4, 1, 1},
    {"Sierra Leone", "Sierra Leone", 11, 1, 1},
    {"Somalia", "Somalia", 13, 1, 1},
    {"Sudan", "Sudan", 13, 2, 1},
    {"Swaziland", "Swaziland", 11, 1, 1},
    {"Tanzania", "Tanzania", 11, 2, 1},
    {"Togo", "Togo", 4, 2, 1},
    {"Uganda", "Uganda", 11, 2, 1},
    {"Western Sahara", "W. Sahara", 13, 1, 1},
    // North and Central America, the Caribbean
    {"Anguilla", "Anguilla", 0, 1, 3},
    {"Aruba", "Aruba", 1, 1, 3},
    {"Bahamas", "Bahamas", 0, 1, 3},
    {"Barbados", "Barbados", 0, 1, 3},
    {"Belize", "Belize", 0, 1, 3},
    {"Bermuda", "Bermuda", 0, 1, 3},
    {"British Virgin Islands", "BVI", 0, 1, 3},
    {"Cuba", "Cuba", 2, 2, 3},
    {"Dominica", "Dominica", 0, 1, 3},
    {"Dominican Republic", "Dominican Rep.", 2, 1, 3},
    {"El Salvador", "El Salvador", 2, 2, 3},
    {"Grenada", "Grenada", 0, 1, 3},
    {"Guatemala", "Guatemala", 2, 2, 3},
    {"Guyana", "Guyana", 0, 1, 2},
    {"Haiti", "Haiti", 4, 1, 3},
    {"Montserrat", "Montserrat", 0, 1, 3},
    {"Netherlands Antilles", "Neth. Antilles", 1, 1, 3},
    {"Nicaragua", "Nicaragua", 2, 1, 3},
    {"Panama", "Panama", 2, 2, 3},
    {"Puerto Rico", "Puerto Rico", 2, 1, 3},
    {"Saint Pierre and Miquelon", "St Pierre", 4, 1, 3},
    // Oceania
    {"Fiji", "Fiji", 0, 1, 5},
    {"Papua New Guinea", "Papua NG", 0, 1, 5},
    {"Samoa", "Samoa", 0, 1, 5},
    {"American Samoa", "Am. Samoa", 0, 1, 5},
    {"Solomon Islands", "Solomon Is.", 0, 1, 5},
    {"Tahiti", "Tahiti", 4, 1, 5},
    {"Tonga", "Tonga", 0, 1, 5},
    {"Vanuatu", "Vanuatu", 4, 1, 5},
    {"Norfolk Island", "Norfolk Is.", 0, 1, 5},
    {"Tokelau", "Tokelau", 0, 1, 5},
    {"Christmas Island", "Christmas Is.", 0, 1, 5},
    {"Wallis and Futuna", "Wallis", 4, 1, 5},
};
// Like the group count, this value is computed from the array, so nations can be added or removed
// without touching it. In each entry, the third number is a position in sampleLanguageGroups, so
// it must be below sampleLanguageGroupCount. The fifth number sorts the nations into the regions
// that the section comments name: 0 for Europe, 1 for Africa, 2 for South America (Guyana and
// Surinam included), 3 for North and Central America with the Caribbean, 4 for Asia and 5 for
// Oceania. The fourth number runs from 1 for the smallest nations up to 60 for England.
const int sampleNationCount = int(sizeof(sampleNations) / sizeof(sampleNations[0]));
