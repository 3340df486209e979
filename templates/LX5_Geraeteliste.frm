{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fmodern Courier New;}}
{\info{\title Ger\'e4teliste LX5}}
\paperw11906\paperh16838\margl1134\margr1134\margt1134\margb1134
\pard\f0\fs20{\v ##VLX5}{\v ##D(dd.mm.yyyy)}
{\b\fs28 Pr\'fcfprotokoll ortsver\'e4nderliche Ger\'e4te}\par
{\v #@(0)}{\fs16 Pr\'fcfer}{\v @#}\par
\par
Kunde: {\v #@(-28,40)}{\b Kundenname}{\v @#}\tab Auftrag: {\v #@(-217,20)}{\b Auftrag}{\v @#}\par
\par
{\v ##B}\pard\keepn\f0\fs20
{\b Ger\'e4t: }{\v #@(24,40)}{\b Bezeichnung}{\v @#}\tab Id-Nr: {\v #@(27,20)}{\f1 Kennung}{\v @#}\par
Pr\'fcfdatum: {\v #@(22,10)}{\f1 TT.MM.JJJJ}{\v @#}\tab N\'e4chste Pr\'fcfung: {\v #@(DF22,12)}{\f1 TT.MM.JJJJ}{\v @#}\par
Schutzleiter: {\v #@(30,15)}{\f1 Wert}{\v @#}\tab Isolation: {\v #@(31,15)}{\f1 Wert}{\v @#}\par
{\v ##E(159"Failed")}{\i\cf0 Ergebnis }{\v #@(159,10)}{\i Failed}{\i : Ger\'e4t sperren und kennzeichnen!}\par
{\v ##F}Ergebnis: {\v #@(159,10+)}{\b Passed}{\v @#}\par
\pard\brdrb\brdrs\brdrw10\par
{\v ##C}\pard
\par
{\fs16 Erstellt mit TARNOVW}\par
}
