{\rtf1\ansi\ansicpg1252\deff0\deflang1031
{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fmodern\fcharset0 Courier New;}}
{\colortbl;\red0\green0\blue0;\red0\green51\blue102;\red222\green230\blue238;\red170\green0\blue0;\red0\green110\blue0;}
{\info{\title Pr\'fcfprotokoll DIN EN 60204-1}{\author TARNOVW}}
\paperw16838\paperh11906\margl850\margr850\margt680\margb680\landscape
\sectd\lndscpsxn\pgwsxn16838\pghsxn11906\marglsxn850\margrsxn850\margtsxn680\margbsxn680
{\footer\pard\plain\qr\f0\fs14 Seite \chpgn\par}
\pard\plain\f0\fs16 {\v ##V204}{\v #@=}
\pard\plain\f0\fs22\b\cf2 {\v #@(0)}{Firma}\par
\pard\plain\f0\fs16 {\v #@(1)}{Anschrift}\par
\pard\plain\f0\fs16 {\v #@(2)}{Telefon}\par
\pard\plain\sb160\f0\fs30\b\cf2 Pr\'fcfprotokoll Elektrische Ausr\'fcstung von Maschinen\par
\pard\plain\sa120\f0\fs18 nach DIN EN 60204-1 (VDE 0113-1), Abschnitt 18: Pr\'fcfungen\par
\trowd\trgaph70\trleft0\clvertalc\cellx2300\clvertalc\cellx7500\clvertalc\cellx9800\clvertalc\cellx15000
\pard\plain\intbl\f0\fs16 Pr\'fcfdatum:\cell
\pard\plain\intbl\f0\fs16 {\v #@(-5,10)}{\b TT.MM.JJJJ}\cell
\pard\plain\intbl\f0\fs16 Messger\'e4t:\cell
\pard\plain\intbl\f0\fs16 KALORIN 204\cell
\row
\pard\plain\f0\fs8\par
\trowd\trgaph70\trleft0\trhdr\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx600\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx2600\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx5400\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx6400\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx7700\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx8800\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx9800\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx10900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx11900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx13100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx14200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx15537
\pard\plain\intbl\f0\fs16\b Lfd.\cell
\pard\plain\intbl\f0\fs16\b Maschine\cell
\pard\plain\intbl\f0\fs16\b Pr\'fcfpunkt Schutzleiter\cell
\pard\plain\intbl\f0\fs16\b RPE\cell
\pard\plain\intbl\f0\fs16\b Grenzwert\cell
\pard\plain\intbl\f0\fs16\b Riso / Grenzwert\cell
\pard\plain\intbl\f0\fs16\b Schutzleiter-\line strom\cell
\pard\plain\intbl\f0\fs16\b Grenzwert\cell
\pard\plain\intbl\f0\fs16\b Rest-\line spannung\cell
\pard\plain\intbl\f0\fs16\b Grenzwert\cell
\pard\plain\intbl\f0\fs16\b Spannungs-\line pr\'fcfung\cell
\pard\plain\intbl\f0\fs16\b Ausl\'f6se-\line strom\cell
\pard\plain\intbl\f0\fs16\b Ergebnis\cell
\row
\pard\plain {\v ##B}
\trowd\trgaph70\trleft0\trkeep\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx600\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2600\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx5400\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6400\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7700\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx8800\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9800\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx10900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx11900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx13100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx14200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx15537
\pard\plain\intbl\f0\fs16 {\v #@(3,4)}{1}/{\v #@(7,2)}{1}\cell
\pard\plain\intbl\f0\fs16 {\v #@(4,40)}{\b Maschine}\line {\v #@(6,5)}{hh:mm}\cell
\pard\plain\intbl\f0\fs16 {\v #@(16,30)}{Pr\'fcfpunkt}\cell
\pard\plain\intbl\f0\fs16 {\v #@(12,10)}{000 mOhm} {\v #@(101,2)}{\b OK}\cell
\pard\plain\intbl\f0\fs16 {\v #@(17,10)}{000 mOhm}\cell
\pard\plain\intbl\f0\fs16 {\v #@(21,10)}{000 MOhm} {\v #@(102,2)}{\b OK}\line {\v #@(23,10)}{0 MOhm}\cell
\pard\plain\intbl\f0\fs16 {\v #@(31,10)}{0,00 mA} {\v #@(103,2)}{\b OK}\cell
\pard\plain\intbl\f0\fs16 {\v #@(33,10)}{0,00 mA}\cell
\pard\plain\intbl\f0\fs16 {\v #@(43,8)}{0,0 s} {\v #@(104,2)}{\b OK}\cell
\pard\plain\intbl\f0\fs16 {\v #@(44,8)}{0,0 s}\cell
\pard\plain\intbl\f0\fs16 {\v #@(51,10)}{0,000 kV}\line {\v #@(52,8)}{0,0 mA}\cell
\pard\plain\intbl\f0\fs16 {\v #@(55,8)}{0,0 mA} {\v #@(105,2)}{\b OK}\cell
\pard\plain\intbl\f0\fs16 \qc {\v #@(106,13+)}{\b erf\'fcllt}\cell
\row
\pard\plain {\v ##C}
\pard\plain\sb120\f0\fs16 RPE: Widerstand des Schutzleitersystems (18.2), Riso: Isolationswiderstand (18.3), Schutzleiterstrom (18.2), Restspannung: Entladezeit (18.5), Spannungspr\'fcfung (18.4). OK: Grenzwert eingehalten, F: Grenzwert nicht eingehalten.\par
\pard\plain\sb200\keepn\f0\fs20\b\cf4 Festgestellte M\'e4ngel\par
\pard\plain\f0\fs16 {\v #@!}{\v ##B}
\pard\plain\f0\fs16 {\v ##E(101"F")}\bullet  {\v #@(4,40)}{\b Maschine}, {\v #@(16,30)}{Pr\'fcfpunkt}: Schutzleiterwiderstand {\v #@(12,10)}{0} (Grenzwert {\v #@(17,10)}{0}) {\v #@(101,2)}{\b\cf4 F}\par
{\v ##F}
\pard\plain\f0\fs16 {\v ##E(102"F")}\bullet  {\v #@(4,40)}{\b Maschine}, {\v #@(16,30)}{Pr\'fcfpunkt}: Isolationswiderstand {\v #@(21,10)}{0} (Grenzwert {\v #@(23,10)}{0}) {\v #@(102,2)}{\b\cf4 F}\par
{\v ##F}
\pard\plain\f0\fs16 {\v ##E(103"F")}\bullet  {\v #@(4,40)}{\b Maschine}, {\v #@(16,30)}{Pr\'fcfpunkt}: Schutzleiterstrom {\v #@(31,10)}{0} (Grenzwert {\v #@(33,10)}{0}) {\v #@(103,2)}{\b\cf4 F}\par
{\v ##F}
\pard\plain\f0\fs16 {\v ##E(104"F")}\bullet  {\v #@(4,40)}{\b Maschine}, {\v #@(16,30)}{Pr\'fcfpunkt}: Restspannung, Entladezeit {\v #@(43,10)}{0} (Grenzwert {\v #@(44,10)}{0}) {\v #@(104,2)}{\b\cf4 F}\par
{\v ##F}
\pard\plain\f0\fs16 {\v ##E(105"F")}\bullet  {\v #@(4,40)}{\b Maschine}, {\v #@(16,30)}{Pr\'fcfpunkt}: Spannungspr\'fcfung, Ausl\'f6sestrom {\v #@(52,10)}{0} (Grenzwert {\v #@(55,10)}{0}) {\v #@(105,2)}{\b\cf4 F}\par
{\v ##F}
\pard\plain\f0\fs4 {\v #@+}
{\v ##C}
\pard\plain\sb60\f0\fs16\i Messungen ohne Mangel sind hier nicht aufgef\'fchrt.\par
\pard\plain\sb480\f0\fs16\par
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\cellx5000\cellx6200\clbrdrt\brdrs\brdrw8\cellx11200
\pard\plain\intbl\f0\fs14 Ort, Datum\cell\pard\plain\intbl\cell\pard\plain\intbl\f0\fs14 Unterschrift Pr\'fcfer\cell\row
\pard\plain\f0\fs12\par
}