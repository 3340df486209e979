{\rtf1\ansi\ansicpg1252\deff0\deflang1031
{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fmodern\fcharset0 Courier New;}}
{\colortbl;\red0\green0\blue0;\red0\green51\blue102;\red222\green230\blue238;\red170\green0\blue0;\red0\green110\blue0;}
{\info{\title Pr\'fcfprotokoll DIN EN 60974-4}{\author TARNOVW}}
\paperw11906\paperh16838\margl1134\margr1134\margt850\margb850
\sectd\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn850\margbsxn850
{\footer\pard\plain\qr\f0\fs14 Seite \chpgn\par}
\pard\plain\f0\fs16 {\v ##V601}{\v ##D(dd.mm.yyyy)}{\v ##VT1}{\v ##L(A61,A60)}
{\v ##B}
\pard\plain\f0\fs22\b\cf2 {\v #@(0)}{Firma}\par
\pard\plain\f0\fs16 {\v #@(1)}{Anschrift}\par
\pard\plain\f0\fs16 {\v #@(2)}{Telefon}\par
\pard\plain\sb200\f0\fs32\b\cf2 Pr\'fcfprotokoll\par
\pard\plain\sa160\f0\fs20 Wiederkehrende Pr\'fcfung von Lichtbogenschwei\'dfeinrichtungen nach DIN EN 60974-4 (VDE 0544-4), Pr\'fcfgrundlage: {\v #@(322,40)}{\b Norm}\par
\pard\plain\sb160\sa60\keepn\f0\fs20\b\cf2 Auftraggeber\par
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Kunde:\cell
\pard\plain\intbl\f0\fs18 {\v #@(61,40)}{\b Kundenname}\cell
\pard\plain\intbl\f0\fs18 Kundennummer:\cell
\pard\plain\intbl\f0\fs18 {\v #@(302,20)}{K-0}\cell
\row
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Stra\'dfe:\cell
\pard\plain\intbl\f0\fs18 {\v #@(62,40)}{Stra\'dfe}\cell
\pard\plain\intbl\f0\fs18 Auftrag:\cell
\pard\plain\intbl\f0\fs18 {\v #@(301,20)}{A-0}\cell
\row
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 PLZ, Ort:\cell
\pard\plain\intbl\f0\fs18 {\v #@(63,10)}{00000} {\v #@(64,30)}{Ort}\cell
\pard\plain\intbl\f0\fs18 \cell
\pard\plain\intbl\f0\fs18 \cell
\row
\pard\plain\sb160\sa60\keepn\f0\fs20\b\cf2 Pr\'fcfling\par
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Ger\'e4teart:\cell
\pard\plain\intbl\f0\fs18 {\v #@(57,40)}{\b Ger\'e4t}\cell
\pard\plain\intbl\f0\fs18 ID-Nummer:\cell
\pard\plain\intbl\f0\fs18 {\v #@(60,20)}{\b ID}\cell
\row
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Hersteller:\cell
\pard\plain\intbl\f0\fs18 {\v #@(58,30)}{Hersteller}\cell
\pard\plain\intbl\f0\fs18 Schutzklasse:\cell
\pard\plain\intbl\f0\fs18 {\v #@(110,8)}{I}\cell
\row
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Typ / Modell:\cell
\pard\plain\intbl\f0\fs18 {\v #@(59,30)}{Typ}\cell
\pard\plain\intbl\f0\fs18 \cell
\pard\plain\intbl\f0\fs18 \cell
\row
\pard\plain\sb160\sa60\keepn\f0\fs20\b\cf2 Pr\'fcfung\par
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Pr\'fcfdatum:\cell
\pard\plain\intbl\f0\fs18 {\v #@(5,10)}{TT.MM.JJJJ} {\v #@(6,5)}{hh:mm}\cell
\pard\plain\intbl\f0\fs18 N\'e4chste Pr\'fcfung:\cell
\pard\plain\intbl\f0\fs18 {\v #@(DF5,F312)}{\b TT.MM.JJJJ}\cell
\row
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Pr\'fcfger\'e4t:\cell
\pard\plain\intbl\f0\fs18 {\v #@(179,20)}{DORANEX}\cell
\pard\plain\intbl\f0\fs18 Pr\'fcfintervall:\cell
\pard\plain\intbl\f0\fs18 {\v #@(312,3)}{24} Monate\cell
\row
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx2200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Sichtpr\'fcfung:\cell
\pard\plain\intbl\f0\fs18 {\v #@(125,3)}{\b OK}\cell
\pard\plain\intbl\f0\fs18 Funktionspr\'fcfung:\cell
\pard\plain\intbl\f0\fs18 {\v #@(150,3)}{OK}\cell
\row
\pard\plain\sb160\sa60\keepn\f0\fs20\b\cf2 Messungen\par
\trowd\trgaph70\trleft0\trhdr\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx6100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx7900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clcbpat3\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18\b Messung\cell
\pard\plain\intbl\f0\fs18\b Messwert\cell
\pard\plain\intbl\f0\fs18\b Grenzwert\cell
\pard\plain\intbl\f0\fs18\b Ergebnis\cell
\row
\pard\plain {\v ##E(7)}
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Schutzleiterwiderstand\cell
\pard\plain\intbl\f0\fs18 {\v #@(7,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 {\v #@(8,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 \qc {\v #@(151,3)}{\b OK}\cell
\row
\pard\plain {\v ##F}
\pard\plain {\v ##E(11)}
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Isolationswiderstand Netz - Schwei\'dfstromkreis\cell
\pard\plain\intbl\f0\fs18 {\v #@(11,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 {\v #@(12,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 \qc {\v #@(153,3)}{\b OK}\cell
\row
\pard\plain {\v ##F}
\pard\plain {\v ##E(17)}
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Isolationswiderstand Schwei\'dfstromkreis - PE\cell
\pard\plain\intbl\f0\fs18 {\v #@(17,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 {\v #@(18,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 \qc {\v #@(156,3)}{\b OK}\cell
\row
\pard\plain {\v ##F}
\pard\plain {\v ##E(25)}
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Schutzleiterstrom\cell
\pard\plain\intbl\f0\fs18 {\v #@(25,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 {\v #@(26,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 \qc {\v #@(154,3)}{\b OK}\cell
\row
\pard\plain {\v ##F}
\pard\plain {\v ##E(29)}
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Ableitstrom Schwei\'dfstromkreis\cell
\pard\plain\intbl\f0\fs18 {\v #@(29,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 {\v #@(30,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 \qc {\v #@(155,3)}{\b OK}\cell
\row
\pard\plain {\v ##F}
\pard\plain {\v ##E(43)}
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Leerlaufspannung, Scheitelwert\cell
\pard\plain\intbl\f0\fs18 {\v #@(43,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 {\v #@(44,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 \qc {\v #@(324,3)}{\b OK}\cell
\row
\pard\plain {\v ##F}
\pard\plain {\v ##E(45)}
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4300\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx6100\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx7900\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx9637
\pard\plain\intbl\f0\fs18 Leerlaufspannung, Effektivwert\cell
\pard\plain\intbl\f0\fs18 {\v #@(45,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 {\v #@(46,15)}{0,00}\cell
\pard\plain\intbl\f0\fs18 \qc {\v #@(323,3)}{\b OK}\cell
\row
\pard\plain {\v ##F}
\pard\plain\sb160\sa60\keepn\f0\fs20\b\cf2 Ergebnis\par
\pard\plain\f0\fs22 {\v ##E(159"OK")}{\b\cf5 {\v #@(159,3)}{OK}}  Das Ger\'e4t hat die Pr\'fcfung bestanden.\par
{\v ##F}{\v ##E(159"F")}\pard\plain\f0\fs22 {\b\cf4 {\v #@(159,3)}{F}}  Das Schwei\'dfger\'e4t hat die Pr\'fcfung nicht bestanden. Es darf bis zur Instandsetzung nicht benutzt werden!\par
{\v ##F}\pard\plain\sb720\f0\fs16 \~\par
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\cellx4200\cellx5400\clbrdrt\brdrs\brdrw8\cellx9637
\pard\plain\intbl\f0\fs14 Ort, Datum\cell\pard\plain\intbl\cell\pard\plain\intbl\f0\fs14 Unterschrift Pr\'fcfer\cell\row
\pard\plain\f0\fs4 {\v #@(164,1)}{\v 1}{\v #@(163,1)}{\v 1}{\v #@+}\~\par{\v ##P##S}
{\v ##C}
\pard\plain\sb160\sa60\keepn\f0\fs20\b\cf2 Zusammenfassung\par
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx3200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4000
\pard\plain\intbl\f0\fs18 Gepr\'fcfte Ger\'e4te\cell
\pard\plain\intbl\f0\fs18 \qr {\b {\v #@(<F164,0)}{000}}\cell
\row
\trowd\trgaph70\trleft0\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx3200\clbrdrt\brdrs\brdrw8\clbrdrl\brdrs\brdrw8\clbrdrb\brdrs\brdrw8\clbrdrr\brdrs\brdrw8\clvertalc\cellx4000
\pard\plain\intbl\f0\fs18 davon nicht bestanden\cell
\pard\plain\intbl\f0\fs18 \qr {\b {\v #@(<F163,0)}{000}}\cell
\row
\pard\plain\f0\fs12\par
}