; Settings the user edits in the settings window: one page per section, in
; this order. Each entry is a comma text of attribute=value items: FieldType,
; DefaultValue (the value a missing or empty setting reads as), FieldWidth in
; pixels, and FileExt for file settings.
[Interfaccia]
Lingua=FieldType=FixedChoice,DefaultValue=Italiano,FieldWidth=160
MostraSuggerimenti=FieldType=Bool,DefaultValue=True
AvvisoAllarmi=FieldType=Bool,DefaultValue=False
MenuColorati=FieldType=Bool,DefaultValue=False
ColoriAzienda=FieldType=Bool,DefaultValue=False
ColoriPersonalizzati=FieldType=Bool,DefaultValue=False
ColoriPersonalizzati1=FieldType=Color,DefaultValue=16777215,FieldWidth=100
ColoriPersonalizzati2=FieldType=Color,DefaultValue=-2147483632,FieldWidth=100
ColoriPersonalizzati3=FieldType=Color,DefaultValue=16564924,FieldWidth=100
ColoriPersonalizzati4=FieldType=Color,DefaultValue=9507846,FieldWidth=100

[Fatture]
Valuta=FieldType=String,DefaultValue=€.,FieldWidth=60
DecimaliTotali=FieldType=Int,DefaultValue=2,FieldWidth=50
DecimaliTotaliRiga=FieldType=Int,FieldWidth=50
DecimaliPrezzi=FieldType=Int,DefaultValue=2,FieldWidth=50
DecimaliQuantita=FieldType=Int,DefaultValue=2,FieldWidth=50

[EMail]
ServerSMTP=FieldType=String,FieldWidth=240
PortaSMTP=FieldType=String,DefaultValue=smtp,FieldWidth=60
Username=FieldType=String,FieldWidth=240
Password=FieldType=CryptedString,FieldWidth=160
Mittente=FieldType=String,FieldWidth=240

[Backup]
BackupAutomatico=FieldType=Int,DefaultValue=0,FieldWidth=50
BackupBackground=FieldType=Int,DefaultValue=7,FieldWidth=50

[FormatiStampa]
FormatoStampaFT=FieldType=FixedChoice,FieldWidth=200
FormatoStampaNA=FieldType=FixedChoice,FieldWidth=200
FormatoStampaAC=FieldType=FixedChoice,FieldWidth=200
FormatoStampaPV=FieldType=FixedChoice,FieldWidth=200
FormatoStampaDT=FieldType=FixedChoice,FieldWidth=200
