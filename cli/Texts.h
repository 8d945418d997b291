/*
 * Holds the command line's own words: the program's name, the parts of usage lines, the general
 * and per-command helps, and the error and status messages. Each TTextPair holds the English text
 * first and the Polish second, and callers pick one with In(language), as the text writer does for
 * KeptIn, NoneKept and UnknownModel. Filled in cli/TextOutput.cpp replaces only the first %s, so
 * it suits only the texts with one slot. Several messages end in "nothing was written", and the
 * exit-status paragraph of Help tells users that such a refusal is code 1, so the messages and
 * that paragraph must stay in step.
 */
#pragma once
// What the command line says in its own words, in English and Polish; %s
// stands for what is filled in, in order. The window's texts (Saved, the
// errors of the files, a code not in the list) come from the core as the
// window shows them. Every line of a help fits an 80-column terminal.
#include "core/Languages.h"

namespace palvero::cli::texts {

// The name the texts below spell out literally in their examples and hints rather than filling it
// in.
constexpr const char* Program = "palvero-keys";

// The parts of a usage line and the hint that points to the full help.
constexpr TTextPair Usage{"Usage:", "Użycie:"};
constexpr TTextPair AnyCommand{"COMMAND ...", "POLECENIE ..."};
constexpr TTextPair MoreHelp{"palvero-keys --help tells more.", "Więcej mówi palvero-keys --help."};

// The operands of each command, for its usage line.
constexpr TTextPair ShowOperands{"FILE [--json]", "PLIK [--json]"};
// The "..." tells that one or more choices may follow the file.
constexpr TTextPair SetOperands{"FILE Pn=FUNCTION ...", "PLIK Pn=FUNKCJA ..."};
// Both languages keep the order of the two operands: the file read from, then the file written to.
constexpr TTextPair CopyOperands{"FROM TO", "Z DO"};
// Shared by list and backups; both languages are the same because option names are not translated.
constexpr TTextPair JsonOperand{"[--json]", "[--json]"};
constexpr TTextPair HelpOperands{"[COMMAND]", "[POLECENIE]"};

// --help, after the usage line: the models' tokens (%s), then the backup
// folder (%s) on a line of its own.
constexpr TTextPair Help{
    "The microphone keys P1 to P4 of the FTM-300 and FTM-200 radios, in their\n"
    "setup file (SYSFTM300D.dat, SYSFTM200D.dat), from the command line.\n"
    "\n"
    "Commands:\n"
    "  show FILE [--json]       the four keys: code and function\n"
    "  set FILE Pn=FUNCTION ... gives keys other functions; the other keys stay\n"
    "  copy FROM TO             the four keys of FROM (a setup file or a kept\n"
    "                           copy) into TO, a file of the same model\n"
    "  list [--json]            the model's functions and their codes\n"
    "  backups [--json]         the copies kept before each save\n"
    "  help [COMMAND]           this help, or a command's\n"
    "\n"
    "Options:\n"
    "  --model %s    the radio model, for a file whose name tells none\n"
    "  --json                   output for programs (JSON, in English)\n"
    "  -h, --help               this help; after a command, that command's\n"
    "  --version                the version\n"
    "\n"
    "Examples:\n"
    "  palvero-keys show /media/card/SYSFTM300D.dat\n"
    "  palvero-keys set SYSFTM300D.dat P3=SCAN P4=\"DTMF MEMORY\"\n"
    "  palvero-keys --model ftm200 set club.dat P1=0xDE\n"
    "  palvero-keys copy old/SYSFTM300D.dat /media/card/SYSFTM300D.dat\n"
    "\n"
    "Before a file is first written over, a copy of it as it was is kept in\n"
    "  %s\n"
    "Exit status: 0 done (also when nothing needed changing); 1 refused or\n"
    "failed: nothing was written, unless the message says the file may hold\n"
    "the new keys; 2 wrong use.\n",
    "Klawisze P1–P4 mikrofonu radiotelefonów FTM-300 i FTM-200 w ich pliku\n"
    "ustawień (SYSFTM300D.dat, SYSFTM200D.dat), z wiersza poleceń.\n"
    "\n"
    "Polecenia:\n"
    "  show PLIK [--json]       cztery klawisze: kod i funkcja\n"
    "  set PLIK Pn=FUNKCJA ...  nadaje klawiszom inne funkcje; reszta zostaje\n"
    "  copy Z DO                cztery klawisze pliku Z (pliku ustawień lub\n"
    "                           zachowanej kopii) do pliku DO tego samego modelu\n"
    "  list [--json]            funkcje modelu i ich kody\n"
    "  backups [--json]         kopie zachowane przed zapisami\n"
    "  help [POLECENIE]         ta pomoc albo pomoc polecenia\n"
    "\n"
    "Opcje:\n"
    "  --model %s    model radiotelefonu, gdy nazwa pliku go nie mówi\n"
    "  --json                   wynik dla programów (JSON, po angielsku)\n"
    "  -h, --help               ta pomoc; po poleceniu pomoc tego polecenia\n"
    "  --version                wersja\n"
    "\n"
    "Przykłady:\n"
    "  palvero-keys show /media/card/SYSFTM300D.dat\n"
    "  palvero-keys set SYSFTM300D.dat P3=SCAN P4=\"DTMF MEMORY\"\n"
    "  palvero-keys --model ftm200 set klub.dat P1=0xDE\n"
    "  palvero-keys copy stary/SYSFTM300D.dat /media/card/SYSFTM300D.dat\n"
    "\n"
    "Zanim plik zostanie pierwszy raz nadpisany, jego kopia sprzed zmian\n"
    "trafia do\n"
    "  %s\n"
    "Kod wyjścia: 0 zrobione (także gdy nie było czego zmieniać); 1 odmowa\n"
    "lub błąd: nic nie zapisano, chyba że komunikat mówi, że plik może mieć\n"
    "już nowe klawisze; 2 złe użycie.\n"};

// Each command's help, after its usage line.
constexpr TTextPair ShowHelp{
    "The four keys of FILE: for each, its code and its function as the window\n"
    "shows it. FILE is opened for reading only: a write-protected card or a\n"
    "read-only copy can be shown.\n"
    "\n"
    "Example:\n"
    "  palvero-keys show /media/card/SYSFTM300D.dat --json\n",
    "Cztery klawisze pliku PLIK: dla każdego kod i funkcja, tak jak pokazuje je\n"
    "okno. PLIK jest otwierany tylko do odczytu: można pokazać kartę chronioną\n"
    "przed zapisem albo kopię tylko do odczytu.\n"
    "\n"
    "Przykład:\n"
    "  palvero-keys show /media/card/SYSFTM300D.dat --json\n"};
// States rules the set command keeps: names in any case, trailing blanks optional, codes written
// as 0xDE, a code outside the list only where that key already holds it, every choice checked
// before the file is opened, and no write and no kept copy when nothing changes. A change to that
// behaviour needs this text changed in both languages.
constexpr TTextPair SetHelp{
    "Gives keys of FILE other functions and saves it; the keys not named keep\n"
    "their codes. A FUNCTION is a name as \"list\" shows it, in any case, its\n"
    "trailing blanks may be left off (P2=f is \"F \"), or a code as 0xDE; a code\n"
    "not in the model's list only for a key that holds it already. Every\n"
    "choice is checked before the file is opened. Where the file holds these\n"
    "codes already, nothing is written and no copy is kept.\n"
    "\n"
    "Examples:\n"
    "  palvero-keys set SYSFTM300D.dat P3=SCAN P4=\"DTMF MEMORY\"\n"
    "  palvero-keys --model ftm200 set club.dat P1=0xDE\n",
    "Nadaje klawiszom pliku PLIK inne funkcje i zapisuje go; klawisze\n"
    "niewymienione zachowują swoje kody. FUNKCJA to nazwa, jak podaje ją\n"
    "„list”, wielkimi lub małymi literami, końcowe spacje można pominąć (P2=f\n"
    "to „F ”), albo kod w postaci 0xDE; kod spoza listy modelu tylko dla\n"
    "klawisza, który już go ma. Każdy wybór jest sprawdzany przed otwarciem\n"
    "pliku. Gdy plik ma już te kody, nic nie jest zapisywane i nie powstaje\n"
    "żadna kopia.\n"
    "\n"
    "Przykłady:\n"
    "  palvero-keys set SYSFTM300D.dat P3=SCAN P4=\"DTMF MEMORY\"\n"
    "  palvero-keys --model ftm200 set klub.dat P1=0xDE\n"};
// The backslash is doubled in the source so the terminal shows one, splitting the example over two
// lines; the first operand is an example copy name given without its folder.
constexpr TTextPair CopyHelp{
    "Puts the four key codes of FROM into TO, codes not in the list included.\n"
    "FROM is a setup file or a kept copy, which may be named as \"backups\" lists\n"
    "it, without its folder; it is opened for reading only. Both must be of one\n"
    "model. Where TO holds these codes already, nothing is written.\n"
    "\n"
    "Example:\n"
    "  palvero-keys copy SYSFTM300D-20261217-143012-1a2b3c4d.dat \\\n"
    "      /media/card/SYSFTM300D.dat\n",
    "Przenosi cztery kody klawiszy z pliku Z do pliku DO, także kody spoza\n"
    "listy. Z to plik ustawień albo zachowana kopia, którą można podać tak, jak\n"
    "wypisuje ją „backups”, bez folderu; jest otwierany tylko do odczytu. Oba\n"
    "pliki muszą być jednego modelu. Gdy DO ma już te kody, nic nie jest\n"
    "zapisywane.\n"
    "\n"
    "Przykład:\n"
    "  palvero-keys copy SYSFTM300D-20261217-143012-1a2b3c4d.dat \\\n"
    "      /media/card/SYSFTM300D.dat\n"};
// Without --model the list covers both models.
constexpr TTextPair ListHelp{
    "The model's functions with their codes, in the order of the window's\n"
    "lists; without --model, both models'.\n"
    "\n"
    "Example:\n"
    "  palvero-keys --model ftm200 list\n",
    "Funkcje modelu z ich kodami, w kolejności list okna; bez --model funkcje\n"
    "obu modeli.\n"
    "\n"
    "Przykład:\n"
    "  palvero-keys --model ftm200 list\n"};
// The model of a copy comes from the name of the file it was kept from, which is why a copy may
// show UnknownModel.
constexpr TTextPair BackupsHelp{
    "The copies kept before each save, oldest first, each with its model (as\n"
    "the name it was kept from tells), the time and the four keys. Each copy\n"
    "is opened for reading only.\n"
    "\n"
    "Example:\n"
    "  palvero-keys backups --json\n",
    "Kopie zachowane przed zapisami, od najstarszej, każda z modelem (jak mówi\n"
    "nazwa pliku, z którego powstała), czasem i czterema klawiszami. Każda kopia\n"
    "jest otwierana tylko do odczytu.\n"
    "\n"
    "Przykład:\n"
    "  palvero-keys backups --json\n"};
// The command's own help, reached with help help.
constexpr TTextPair HelpHelp{
    "The help of the command named, or without one the help of all.\n"
    "\n"
    "Example:\n"
    "  palvero-keys help set\n",
    "Pomoc podanego polecenia, a bez niego pomoc ogólna.\n"
    "\n"
    "Przykład:\n"
    "  palvero-keys help set\n"};

// Wrong-use messages; per the Help text they come with exit status 2 and a usage line.
constexpr TTextPair NoCommand{"no command given", "nie podano polecenia"};
// %s is the word given as the command; the Polish text quotes with „” where the English uses
// straight quotes.
constexpr TTextPair UnknownCommand{"unknown command \"%s\"", "nieznane polecenie „%s”"};
constexpr TTextPair UnknownOption{"unknown option \"%s\"", "nieznana opcja „%s”"};
// The models' tokens as alternatives: "ftm300 or ftm200".
constexpr TTextPair Or{" or ", " albo "};
// Two slots: first the models' tokens joined with Or, then the value given.
constexpr TTextPair ModelValue{"--model takes %s, not \"%s\"", "--model przyjmuje %s, nie „%s”"};
// One slot, the models' tokens as alternatives.
constexpr TTextPair ModelMissing{"--model needs %s", "--model wymaga %s"};
constexpr TTextPair JsonNotHere{"--json goes with show, list and backups only",
                                "--json działa tylko z show, list i backups"};
// %s is the command's name.
constexpr TTextPair Operands{"wrong number of arguments for %s", "zła liczba argumentów polecenia %s"};
// %s is the argument that is not of the form Pn=FUNCTION.
constexpr TTextPair NotAChoice{"\"%s\" is not a key's new function: write it as P1=FUNCTION to P4=FUNCTION",
                               "„%s” to nie nowa funkcja klawisza: należy pisać P1=FUNKCJA … P4=FUNKCJA"};
// %s is the key named twice, such as P3.
constexpr TTextPair KeyTwice{"%s is given twice", "%s podano dwa razy"};
// Two slots: the file's name as given, then what to give to name the model.
constexpr TTextPair NoModel{"the name \"%s\" does not tell the radio model: give %s",
                            "nazwa „%s” nie mówi, jaki to model: należy podać %s"};
// Three slots in order: the file, the model its name tells, the model --model names.
constexpr TTextPair ModelNotTheFiles{
    "\"%s\" is a setup file of the %s by its name, not of the %s that --model names; nothing was written",
    "„%s” to z nazwy plik ustawień modelu %s, a nie modelu %s podanego w --model; nic nie zapisano"};
// Three slots in order: the text given, the model, and the model again for the list command's
// --model.
constexpr TTextPair NotAFunction{"\"%s\" names no function of the %s (palvero-keys list --model %s lists them); "
                                 "nothing was written",
                                 "„%s” to nie funkcja modelu %s (listę podaje palvero-keys list --model %s); "
                                 "nic nie zapisano"};
// As NotAFunction, with the suggested name third, so the model for --model moves to fourth.
constexpr TTextPair NotAFunctionNear{
    "\"%s\" names no function of the %s: did you mean \"%s\"? (palvero-keys list --model %s lists them); "
    "nothing was written",
    "„%s” to nie funkcja modelu %s: może chodziło o „%s”? (listę podaje palvero-keys list --model %s); "
    "nic nie zapisano"};
// Five slots in order: the choice, the code, the model, the key, and the model for --model.
constexpr TTextPair CodeNotListed{
    "%s: the code %s names no function of the %s, and %s does not hold it (palvero-keys list --model %s "
    "lists the codes); nothing was written",
    "%s: kod %s to nie funkcja modelu %s, a klawisz %s go nie ma (kody podaje palvero-keys list --model %s); "
    "nic nie zapisano"};
// Four slots in order: the first file, its model, the second file, its model.
constexpr TTextPair OtherModels{
    "\"%s\" is a setup file of the %s, \"%s\" of the %s: keys are copied between files of one model; "
    "nothing was written",
    "„%s” to plik ustawień modelu %s, a „%s” modelu %s: klawisze kopiuje się tylko między plikami "
    "jednego modelu; nic nie zapisano"};
// Printed where the file already holds the keys; the Help text counts this as exit status 0.
constexpr TTextPair NothingChanged{"nothing changed: the file holds these keys already",
                                   "nic nie zmieniono: plik ma już te klawisze"};
// Two slots: the failure's own message, then the file's path; this is the one case the Help text
// names where a failure may have left the new keys written.
constexpr TTextPair MayHoldNewKeys{
    "%s; the file \"%s\" may hold the new keys: check it with palvero-keys show",
    "%s; plik „%s” może mieć już nowe klawisze: należy go sprawdzić poleceniem palvero-keys show"};
// %s takes the reason output failed.
constexpr TTextPair OutputFailed{"unable to write to standard output: %s",
                                 "nie można pisać na standardowe wyjście: %s"};
constexpr TTextPair UnknownError{"unknown error", "nieznany błąd"};
// Heading of the backups text when copies exist; %s is the folder.
constexpr TTextPair KeptIn{"Copies kept in %s:", "Kopie zachowane w %s:"};
// Heading when the folder holds no copies; %s is the folder.
constexpr TTextPair NoneKept{"No copies kept in %s.", "Brak zachowanych kopii w %s."};
// Shown in the backups text in place of a model name for a copy whose model is not known.
constexpr TTextPair UnknownModel{"model not known", "model nieznany"};

}  // namespace palvero::cli::texts
