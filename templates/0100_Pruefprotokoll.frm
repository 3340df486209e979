{\rtf1\ansi\ansicpg1252\deff0\deflang1031
{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fmodern\fcharset0 Courier New;}}
{\colortbl;\red0\green0\blue0;\red0\green51\blue102;\red222\green230\blue238;\red170\green0\blue0;\red0\green110\blue0;}
{\info{\title Pr\'fcfprotokoll DIN VDE 0100-600}{\author TARNOVW}}
\paperw16838\paperh11906\margl850\margr850\margt680\margb680\landscape
\sectd\lndscpsxn\pgwsxn16838\pghsxn11906\marglsxn850\margrsxn850\margtsxn680\margbsxn680
{\footer\pard\plain\qr\f0\fs14 Seite \chpgn\par}
\pard\plain\f0\fs16 {\v ##V100}{\v ##V101}{\v ##D(dd.mm.yyyy)}{\v ##VT1}{\v #@=}
\pard\plain\f0\fs22\b\cf2 {\v #@(0)}{Firma}\par
\pard\plain\f0\fs16 {\v #@(1)}{Anschrift}\par
\pard\plain\f0\fs16 {\v #@(2)}{Telefon}\par
\pard\plain\sb160\f0\fs30\b\cf2 Pr\'fcfprotokoll Elektrische Anlage\par
\pard\plain\sa120\f0\fs18 nach DIN VDE 0100-600 (Erstpr\'fcfung) und DIN VDE 0105-100 (Wiederholungspr\'fcfung)\par
\trowd\trgaph70\trleft0\clvertalc\cellx2300\clvertalc\cellx7500\clvertalc\cellx9800\clvertalc\cellx15000
\pard\plain\intbl\f0\fs16 Anlage / Geb\'e4ude:\cell
\pard\plain\intbl\f0\fs16 {\v #@(-123,40)}{\b Geb\'e4ude}\cell
\pard\plain\intbl\f0\fs16 Pr\'fcfdatum:\cell
\pard\plain\intbl\f0\fs16 {\v #@(-121,10)}{\b TT.MM.JJJJ}\cell
\row
\trowd\trgaph70\trleft0\clvertalc\cellx2300\clvertalc\cellx7500\clvertalc\cellx9800\clvertalc\cellx15000
\pard\plain\intbl\f0\fs16 Pr\'fcfer:\cell
\pard\plain\intbl\f0\fs16 {\v #@(-127,30)}{Name}\cell
\pard\plain\intbl\f0\fs16 N\'e4chste Pr\'fcfung:\cell
\pard\plain\intbl\f0\fs16 {\v #@(DF121,F201)}{\b TT.MM.JJJJ} (Pr\'fcfintervall {\v #@(201,3)}{24} Monate)\cell
\row
\trowd\trgaph70\trleft0\clvertalc\cellx2300\clvertalc\cellx7500\clvertalc\cellx9800\clvertalc\cellx15000
\pard\plain\intbl\f0\fs16 Messger\'e4t:\cell
\pard\plain\intbl\f0\fs16 KALORIN C\cell
\pard\plain\intbl\f0\fs16 Netz:\cell
\pard\plain\intbl\f0\fs16 {\v #@(-107,10)}{230 V} / {\v #@(-108,10)}{50 Hz}\cell
\row
\pard\plain\f0\fs8\par
\trowd\trgaph70\trleft0\trhdr\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx1100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx2900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx4100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx5550\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx6850\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx8650\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx9650\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx10450\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx11650\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx12400\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx13250\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx14150\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx15100
\pard\plain\intbl\f0\fs16\b Verteiler\cell
\pard\plain\intbl\f0\fs16\b Stromkreis\cell
\pard\plain\intbl\f0\fs16\b Ort\cell
\pard\plain\intbl\f0\fs16\b Leitung\cell
\pard\plain\intbl\f0\fs16\b Schutzorgan\cell
\pard\plain\intbl\f0\fs16\b RCD / Art / Typ\cell
\pard\plain\intbl\f0\fs16\b Zs / RSchl\cell
\pard\plain\intbl\f0\fs16\b Ik\cell
\pard\plain\intbl\f0\fs16\b Riso\cell
\pard\plain\intbl\f0\fs16\b U\u916?N\cell
\pard\plain\intbl\f0\fs16\b ta\cell
\pard\plain\intbl\f0\fs16\b I\u916?\cell
\pard\plain\intbl\f0\fs16\b Ergebnis\cell
\row
\pard\plain {\v ##B}
\trowd\trgaph70\trleft0\trkeep\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx1100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx5550\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6850\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx8650\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9650\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx10450\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx11650\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx12400\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx13250\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx14150\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx15100
\pard\plain\intbl\f0\fs16 {\v #@(124,15)}{UV}\cell
\pard\plain\intbl\f0\fs16 {\v #@(126,30)}{\b Stromkreis}\cell
\pard\plain\intbl\f0\fs16 {\v #@(501,20)}{Ort}\cell
\pard\plain\intbl\f0\fs16 {\v #@(502,10)}{NYM-J} {\v #@(503,2)}{3}x{\v #@(504,5)}{1,5} mm\'b2\cell
\pard\plain\intbl\f0\fs16 {\v #@(505,13)}{LS B 16A}\line In {\v #@(506,5)}{16A}\cell
\pard\plain\intbl\f0\fs16 {\v #@(125,15)}{F1}\line {\v #@(101,5)}{RCD} {\v #@(507,7)}{TYP A} {\v #@(102,7)}{30 mA}\cell
\pard\plain\intbl\f0\fs16 {\v #@(109,10)}{0,00 Ohm}\cell
\pard\plain\intbl\f0\fs16 {\v #@(110,8)}{000 A}\cell
\pard\plain\intbl\f0\fs16 {\v #@(112,12)}{000 MOhm}\cell
\pard\plain\intbl\f0\fs16 {\v #@(103,8)}{0,0 V}\cell
\pard\plain\intbl\f0\fs16 {\v #@(104,9)}{00,0 ms}\cell
\pard\plain\intbl\f0\fs16 {\v #@(106,9)}{00,0 mA}\cell
\pard\plain\intbl\f0\fs16 \qc {\v #@(202,3+)}{\b OK}\cell
\row
\pard\plain {\v ##C}
\pard\plain\sb120\f0\fs16 Doppelt unterstrichene Messwerte halten die Grenzwerte nach DIN VDE 0100-600 nicht ein; Ergebnis F: Mangel, OK: ohne Mangel.\par
\pard\plain\sb200\keepn\f0\fs20\b\cf4 Festgestellte M\'e4ngel\par
\pard\plain\f0\fs16 {\v #@!}{\v ##B}
\pard\plain\f0\fs16 {\v ##E(202"F")}\bullet  {\v #@(124,15)}{UV}, {\v #@(126,30)}{\b Stromkreis} ({\v #@(505,13)}{LS B 16A}): Abschaltbedingung nicht erf\'fcllt, Schleifenimpedanz {\v #@(109,10)}{0,00 Ohm}, Kurzschlussstrom {\v #@(110,8)}{000 A}. {\v #@(202,3)}{\b\cf4 F}\par
{\v ##F}{\v #@+}
{\v ##C}
\pard\plain\sb60\f0\fs16\i Stromkreise ohne Mangel sind hier nicht aufgef\'fchrt.\par
\pard\plain\sb360\f0\fs18 Die Anlage entspricht den anerkannten Regeln der Elektrotechnik:   \u9744? ja      \u9744? nein (M\'e4ngel siehe oben)\par
\pard\plain\sb480\f0\fs16\par
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\cellx5000\cellx6200\clbrdrt\brdrs\brdrw8\cellx11200
\pard\plain\intbl\f0\fs14 Ort, Datum\cell\pard\plain\intbl\cell\pard\plain\intbl\f0\fs14 Unterschrift Pr\'fcfer\cell\row
\pard\plain\f0\fs12\par
}