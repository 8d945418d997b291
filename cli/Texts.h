#pragma once
// What the command line says in its own words, in English and Polish; %s
// stands for what is filled in, in order. The window's texts (Saved, the
// errors of the files) come from the core as the window shows them.
#include "core/Languages.h"

namespace palvero::cli::texts {

constexpr const char* Program = "palvero-keys";

constexpr TTextPair Usage{"Usage:", "Użycie:"};
constexpr TTextPair MoreHelp{"palvero-keys --help tells more", "więcej mówi palvero-keys --help"};
constexpr TTextPair Help{
    "The microphone keys P1 to P4 of the FTM-300 and FTM-200 radios, in their setup file\n"
    "(SYSFTM300D.dat, SYSFTM200D.dat), from the command line.\n"
    "\n"
    "  palvero-keys show FILE [--json]        the four keys: function and code\n"
    "  palvero-keys set FILE P3=SCAN [...]    gives keys other functions; the rest stay\n"
    "  palvero-keys copy FROM TO              the four keys of FROM (a setup file or a\n"
    "                                         kept copy) into TO, of the same model\n"
    "  palvero-keys list [--json]             the model's functions and their codes\n"
    "  palvero-keys backups [--json]          the copies kept before each save\n"
    "\n"
    "  --model ftm300|ftm200   the radio model; without it, the file's name tells it\n"
    "  --json                  output for programs\n"
    "  --help, --version\n"
    "\n"
    "Before a file is first written over, a copy of it as it was is kept in %s.\n"
    "Exit status: 0 done; 1 refused or failed, nothing changed; 2 wrong use.\n",
    "Klawisze P1–P4 mikrofonu radiotelefonów FTM-300 i FTM-200 w ich pliku ustawień\n"
    "(SYSFTM300D.dat, SYSFTM200D.dat), z wiersza poleceń.\n"
    "\n"
    "  palvero-keys show PLIK [--json]        cztery klawisze: funkcja i kod\n"
    "  palvero-keys set PLIK P3=SCAN [...]    nadaje klawiszom inne funkcje; reszta zostaje\n"
    "  palvero-keys copy Z DO                 cztery klawisze pliku Z (pliku ustawień lub\n"
    "                                         zachowanej kopii) do pliku DO tego samego modelu\n"
    "  palvero-keys list [--json]             funkcje modelu i ich kody\n"
    "  palvero-keys backups [--json]          kopie zachowane przed zapisami\n"
    "\n"
    "  --model ftm300|ftm200   model radiotelefonu; bez tej opcji mówi go nazwa pliku\n"
    "  --json                  wynik dla programów\n"
    "  --help, --version\n"
    "\n"
    "Zanim plik zostanie pierwszy raz nadpisany, jego kopia sprzed zmian trafia do %s.\n"
    "Kod wyjścia: 0 zrobione; 1 odmowa lub błąd, nic nie zmieniono; 2 złe użycie.\n"};

constexpr TTextPair NoCommand{"no command given", "nie podano polecenia"};
constexpr TTextPair UnknownCommand{"unknown command \"%s\"", "nieznane polecenie „%s”"};
constexpr TTextPair UnknownOption{"unknown option \"%s\"", "nieznana opcja „%s”"};
constexpr TTextPair ModelValue{"--model takes ftm300 or ftm200, not \"%s\"",
                               "--model przyjmuje ftm300 albo ftm200, nie „%s”"};
constexpr TTextPair ModelMissing{"--model needs ftm300 or ftm200", "--model wymaga ftm300 albo ftm200"};
constexpr TTextPair JsonNotHere{"--json goes with show, list and backups only",
                                "--json działa tylko z show, list i backups"};
constexpr TTextPair Operands{"wrong number of arguments for %s", "zła liczba argumentów polecenia %s"};
constexpr TTextPair NotAChoice{"\"%s\" is not a key's new function: write it as P1=NAME to P4=NAME",
                               "„%s” to nie nowa funkcja klawisza: należy pisać P1=NAZWA … P4=NAZWA"};
constexpr TTextPair KeyTwice{"%s is given twice", "%s podano dwa razy"};
constexpr TTextPair NoModel{"the name \"%s\" does not tell the radio model: give --model ftm300 or --model ftm200",
                            "nazwa „%s” nie mówi, jaki to model: należy podać --model ftm300 albo --model ftm200"};
constexpr TTextPair NotAFunction{"\"%s\" names no function of the %s (palvero-keys list --model %s lists them); "
                                 "nothing was written",
                                 "„%s” to nie funkcja modelu %s (listę podaje palvero-keys list --model %s); "
                                 "nic nie zapisano"};
constexpr TTextPair OtherModels{
    "\"%s\" is a setup file of the %s, \"%s\" of the %s: keys are copied between files of one model; "
    "nothing was written",
    "„%s” to plik ustawień modelu %s, a „%s” modelu %s: klawisze kopiuje się tylko między plikami "
    "jednego modelu; nic nie zapisano"};
constexpr TTextPair KeptIn{"Copies kept in %s:", "Kopie zachowane w %s:"};
constexpr TTextPair NoneKept{"No copies kept in %s.", "Brak zachowanych kopii w %s."};
constexpr TTextPair UnknownModel{"model not known", "model nieznany"};

}  // namespace palvero::cli::texts
