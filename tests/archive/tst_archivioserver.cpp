#include "AmbienteTest.h"

#include "archive/Archivio.h"
#include "archive/ArchivioEsempio.h"
#include "archive/Backup.h"
#include "archive/CreazioneDB.h"
#include "archive/IndirizzoServer.h"
#include "archive/Module1.h"
#include "archive/Presenza.h"
#include "archive/Schema.h"
#include "archive/TrasferimentoArchivio.h"
#include "comune/Griglia.h"
#include "diary/GrigliaDettaglio.h"
#include "diary/MeseDiario.h"
#include "diary/RigheDipendenti.h"
#include "diary/SalvataggioMese.h"
#include "printing/Esportazione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtTest>

// The same archive on a file and on the private PostgreSQL server the test run starts: the
// schema, the month, its save and its export come out the same on both engines.
class TestArchivioServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void indirizzi_data();
    void indirizzi();
    void schemaSulServer();
    void stessoArchivioSuEntrambi();
    void archivioOccupato();
    void letturaDiretta();
    void scritturaRapidaFallita();
    void copiaAndataERitorno();
    void backupEOttimizzazione();
    void presenzaSulServer();

private:
    std::unique_ptr<DatabaseDiProva> m_database;
    QString m_server;
};

void TestArchivioServer::initTestCase()
{
    m_database = std::make_unique<DatabaseDiProva>();
    m_server = m_database->indirizzo();
    QVERIFY(IndirizzoServer::E(m_server));
}

// Each test starts from an empty database.
void TestArchivioServer::init()
{
    Presenza::Termina();
    Archivio db(m_server);
    db.esegui(QStringLiteral("DROP SCHEMA public CASCADE"));
    db.esegui(QStringLiteral("CREATE SCHEMA public"));
}

void TestArchivioServer::indirizzi_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("porta");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("utente");
    QTest::newRow("completo") << "postgresql://paghe@server.azienda.it:5433/presenze"
                              << "server.azienda.it" << 5433 << "presenze"
                              << "paghe";
    QTest::newRow("porta predefinita") << "postgres://srv/presenze"
                                       << "srv" << 5432 << "presenze"
                                       << "";
    QTest::newRow("socket") << "postgresql:///presenze?host=/var/run/postgresql"
                            << "/var/run/postgresql" << 5432 << "presenze"
                            << "";
    QTest::newRow("socket con spazi") << "postgresql:///p?host=/tmp/pg%20prova%26x&port=41234&user=postgres"
                                      << "/tmp/pg prova&x" << 41234 << "p"
                                      << "postgres";
    QTest::newRow("senza database") << "postgresql://srv/"
                                    << "" << 0 << ""
                                    << "";
    QTest::newRow("con password") << "postgresql://u:segreta@srv/p"
                                  << "" << 0 << ""
                                  << "";
    QTest::newRow("porta non valida") << "postgresql:///p?host=/tmp&port=abc"
                                      << "" << 0 << ""
                                      << "";
    QTest::newRow("parametro sconosciuto") << "postgresql://srv/p?sslmode=disable"
                                           << "" << 0 << ""
                                           << "";
}

// An address reads into its parts, and back into the same parts from its own text; a password in
// it, or anything else it cannot honour, is refused with the reason.
void TestArchivioServer::indirizzi()
{
    QFETCH(QString, testo);
    QFETCH(QString, host);
    QFETCH(int, porta);
    QFETCH(QString, database);
    QFETCH(QString, utente);
    QString errore;
    const auto letto = IndirizzoServer::Leggi(testo, &errore);
    QCOMPARE(letto.has_value(), !host.isEmpty());
    if (!letto) {
        QVERIFY(errore.startsWith(QStringLiteral("Indirizzo del server non valido")));
        return;
    }
    QCOMPARE(letto->host, host);
    QCOMPARE(letto->porta, porta);
    QCOMPARE(letto->database, database);
    QCOMPARE(letto->utente, utente);
    QCOMPARE(IndirizzoServer::Leggi(letto->Testo()), letto);
}

// The creation command makes every table, field and index there, and a second run changes nothing.
void TestArchivioServer::schemaSulServer()
{
    for (int volta = 0; volta < 2; ++volta) {
        CreazioneDB c;
        QVERIFY2(c.CreaDB(m_server), qPrintable(c.DescrizioneUltimoErrore()));
    }
    Archivio db(m_server);
    for (const Schema::Tabella& t : Schema::Tabelle()) {
        QStringList attesi;
        for (const Schema::Campo& c : t.campi)
            attesi << c.nome;
        QCOMPARE(db.campi(t.nome), attesi);
        QStringList indici;
        for (const Schema::Indice& i : t.indici)
            indici << Schema::NomeIndiceArchivio(t.nome, i.nome);
        indici.sort();
        QCOMPARE(db.indici(t.nome), indici);
    }
    // Keys go on from the highest one, and names compare without regard to case.
    db.esegui(QStringLiteral("INSERT INTO TabellaStati (Indice, Stato) VALUES (7, 'F')"));
    db.esegui(QStringLiteral("INSERT INTO Variabili (NomeVar, ValoreStringa) VALUES ('Prova', 'x')"));
    QCOMPARE(db.valore(QStringLiteral("SELECT ValoreStringa FROM Variabili WHERE NomeVar = ? COLLATE NOCASE"),
                   { QStringLiteral("PROVA") })
                 .toString(),
        QStringLiteral("x"));
    bool doppio = false;
    try {
        db.esegui(QStringLiteral("INSERT INTO Variabili (NomeVar) VALUES ('PROVA')"));
    } catch (const ErroreArchivio&) {
        doppio = true;
    }
    QVERIFY(doppio);
}

namespace {

QByteArray esporta(
    const QString& archivio, const MeseAnno& mese, Esportazione::Formato formato, const QString& file)
{
    Esportazione::Richiesta r;
    r.archivio = archivio;
    r.mese = mese;
    r.tipi = RigheDipendenti::CaricaTipi(archivio);
    r.formato = formato;
    r.file = file;
    QFile::remove(file);
    const Esportazione::Esito esito = Esportazione::Esporta(r);
    if (!esito.errore.isEmpty())
        return esito.errore.toUtf8();
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The same sample on a file and on the server reads, saves and exports to the same bytes.
void TestArchivioServer::stessoArchivioSuEntrambi()
{
    AmbienteTest amb(false);
    ArchivioEsempio::Opzioni o;
    o.dipendenti = 6;
    o.mesi = 2;
    o.seme = 21;
    o.ultimoMese = QDate(2026, 3, 1);
    const QString file = amb.percorso(QStringLiteral("Esempio.mdb"));
    for (const QString& archivio : { file, m_server }) {
        const ArchivioEsempio::Risultato r = ArchivioEsempio::Crea(archivio, o);
        QVERIFY2(r.ok, qPrintable(r.errore));
    }
    const MeseAnno marzo { 3, 2026 };
    for (int passo = 0; passo < 2; ++passo) {
        for (const auto formato : { Esportazione::Formato::CsvRighe, Esportazione::Formato::CsvMese }) {
            const QByteArray daFile = esporta(file, marzo, formato, amb.percorso(QStringLiteral("f.csv")));
            QVERIFY(daFile.size() > 500);
            QCOMPARE(esporta(m_server, marzo, formato, amb.percorso(QStringLiteral("s.csv"))), daFile);
        }
        if (passo == 1)
            break;
        // The same edits, typed into the month on each engine and saved: new days, changed days,
        // a code and a cleared day.
        for (const QString& archivio : { file, m_server }) {
            GrigliaDettaglio::Parametri p;
            p.archivio = archivio;
            p.mese = QStringLiteral("Marzo");
            p.anno = QStringLiteral("2026");
            p.tipi = RigheDipendenti::CaricaTipi(archivio);
            MeseDiario d;
            QVERIFY(d.Carica(p));
            QVERIFY(d.righe() > 6);
            d.Digita(0, 1, QStringLiteral("7,5"));
            d.Digita(0, 31, QStringLiteral("F"));
            d.Digita(1, 2, QString());
            d.Digita(d.righe() - 1, 15, QStringLiteral("3"));
            SalvataggioMese s(d);
            QVERIFY(s.Salva());
        }
    }
}

// A write that meets another copy's lock fails quickly as "busy", which the error routine waits
// out behind the wait window; once the lock goes, it goes through.
void TestArchivioServer::archivioOccupato()
{
    CreazioneDB c;
    QVERIFY(c.CreaDB(m_server));
    Archivio altro(m_server);
    altro.inizia();
    altro.esegui(QStringLiteral("LOCK TABLE TabellaStati IN ACCESS EXCLUSIVE MODE"));
    Archivio db(m_server);
    int numero = 0;
    try {
        InTransazione(
            db, [&] { db.esegui(QStringLiteral("INSERT INTO TabellaStati (Stato) VALUES ('M')")); });
    } catch (const ErroreArchivio& e) {
        numero = e.numero();
    }
    QCOMPARE(numero, CodiciErrore::Bloccato);
    altro.annulla();
    InTransazione(db, [&] { db.esegui(QStringLiteral("INSERT INTO TabellaStati (Stato) VALUES ('M')")); });
    QCOMPARE(db.valore(QStringLiteral("SELECT count(*) FROM TabellaStati")).toInt(), 1);
}

// The month-sized reads go to the server straight: values bound and read back as the file's engine
// gives them, and a grid costs the same requests for 4 employees as for 12.
void TestArchivioServer::letturaDiretta()
{
    Archivio db(m_server);
    int righe = 0;
    db.scorri(QStringLiteral("SELECT '?' || ?, ? + 1, ?, 0.1 + 0.2, 2 > 1, decode('00ff', 'hex'), NULL"),
        { QStringLiteral("è"), 41, 2.5 }, [&](const RigaRapida& r) {
            ++righe;
            QCOMPARE(r.testo(0), QStringLiteral("?è"));
            QCOMPARE(r.intero(1), 42);
            QCOMPARE(r.reale(2), 2.5);
            QCOMPARE(r.reale(3), 0.1 + 0.2);
            QCOMPARE(r.intero(4), 1);
            QCOMPARE(r.binario(5), QByteArray("\x00\xff", 2));
            QVERIFY(r.nullo(6) && r.testo(6).isNull());
        });
    QCOMPARE(righe, 1);

    ArchivioEsempio::Opzioni o;
    o.dipendenti = 4;
    o.mesi = 1;
    o.ultimoMese = QDate(2026, 3, 1);
    QVERIFY(ArchivioEsempio::Crea(m_server, o).ok);
    GrigliaDettaglio::Parametri p;
    p.archivio = m_server;
    p.mese = QStringLiteral("Marzo");
    p.anno = QStringLiteral("2026");
    p.tipi = RigheDipendenti::CaricaTipi(m_server);
    const auto richieste = [&](int* righeGriglia) {
        Griglia g;
        Archivio::ContaViaggi(true);
        const bool ok = GrigliaDettaglio::DimensionaGriglia1(g, p);
        Archivio::ContaViaggi(false);
        *righeGriglia = g.righe();
        const Archivio::Viaggi v = Archivio::ViaggiContati();
        return ok ? std::pair(v.connessioni, v.andateRitorno) : std::pair(qint64(-1), qint64(-1));
    };
    int prima = 0;
    const auto conQuattro = richieste(&prima);
    QVERIFY(conQuattro.first > 0 && conQuattro.second > 0);
    // Twice the employees, twice more: every field but the key copied, the movements with them.
    for (int volta = 0; volta < 2; ++volta) {
        QStringList campi;
        QStringList copiati;
        for (const Schema::Tabella& t : Schema::Tabelle())
            if (t.nome == QLatin1String("TabellaAnagrafiche"))
                for (int c = 1; c < t.campi.size(); ++c) {
                    campi << t.campi.at(c).nome;
                    copiati << (campi.last() == QLatin1String("Codice")
                            ? QStringLiteral("'N%1-' || Indice").arg(volta)
                            : campi.last());
                }
        InTransazione(db, [&] {
            const qint64 scarto
                = db.valore(QStringLiteral("SELECT max(Indice) FROM TabellaAnagrafiche")).toLongLong();
            db.esegui(QStringLiteral("INSERT INTO TabellaAnagrafiche (Indice,%1) SELECT Indice + %2,%3 FROM "
                                     "TabellaAnagrafiche")
                          .arg(campi.join(QLatin1Char(',')))
                          .arg(scarto)
                          .arg(copiati.join(QLatin1Char(','))));
            db.esegui(
                QStringLiteral("INSERT INTO TabellaMovimenti (IndiceAnagrafica, Tipo, Giorno, Mese, Anno, "
                               "Data, Stato, StatoNum, Note) SELECT IndiceAnagrafica + %1, Tipo, Giorno, "
                               "Mese, Anno, Data, Stato, StatoNum, Note FROM TabellaMovimenti")
                    .arg(scarto));
        });
    }
    int dopo = 0;
    QCOMPARE(richieste(&dopo), conQuattro);
    QCOMPARE(dopo - 2, 4 * (prima - 2));
}

// Bulk writes on the server go without waiting for each row: a row that fails among them still
// fails the whole write, whether found by a later row, at the end, or only at the commit.
void TestArchivioServer::scritturaRapidaFallita()
{
    CreazioneDB c;
    QVERIFY(c.CreaDB(m_server));
    Archivio db(m_server);
    for (const int righe : { 600, 10 }) {
        int numero = 0;
        try {
            InTransazione(db, [&] {
                ScritturaRapida s(
                    db, QStringLiteral("INSERT INTO TabellaStati (Indice, Stato) VALUES (?, ?)"));
                for (int i = 1; i <= righe; ++i) {
                    s.intero(0, i == righe - 3 ? 2 : i);
                    s.testo(1, QStringLiteral("S%1").arg(i));
                    s.esegui();
                }
                if (righe > 256)
                    s.completa();
            });
        } catch (const ErroreArchivio& e) {
            numero = e.numero();
            QVERIFY2(
                e.descrizione().contains(QLatin1String("tabellastati_pkey")), qPrintable(e.descrizione()));
        }
        QCOMPARE(numero, CodiciErrore::Generico);
        QCOMPARE(db.valore(QStringLiteral("SELECT count(*) FROM TabellaStati")).toInt(), 0);
    }
    // A failure caught inside the transaction: its commit says the changes were not saved.
    int numero = 0;
    try {
        InTransazione(db, [&] {
            const QString inserisci
                = QStringLiteral("INSERT INTO TabellaStati (Indice, Stato) VALUES (1, ?)");
            db.esegui(inserisci, { QStringLiteral("A") });
            try {
                db.esegui(inserisci, { QStringLiteral("B") });
            } catch (const ErroreArchivio&) { }
        });
    } catch (const ErroreArchivio& e) {
        numero = e.numero();
    }
    QCOMPARE(numero, CodiciErrore::Generico);
    QCOMPARE(db.valore(QStringLiteral("SELECT count(*) FROM TabellaStati")).toInt(), 0);
}

// A file archive copied onto the server and back is the same table by table, value by value and
// type by type; on the server new keys go on after the copied ones; a copy onto a server that
// holds an archive already is refused and changes nothing.
void TestArchivioServer::copiaAndataERitorno()
{
    AmbienteTest amb(false);
    ArchivioEsempio::Opzioni o;
    o.dipendenti = 5;
    o.mesi = 2;
    o.ultimoMese = QDate(2026, 3, 1);
    const QString file = amb.percorso(QStringLiteral("Andata.mdb"));
    QVERIFY(ArchivioEsempio::Crea(file, o).ok);
    AmbienteTest::sqlSu(
        file, QStringLiteral("UPDATE Configurazioni SET Logo = ?"), { QByteArray("\x00\x01\xff logo", 8) });
    TrasferimentoArchivio::Copia(file, m_server);
    const QString ritorno = amb.percorso(QStringLiteral("Ritorno.mdb"));
    TrasferimentoArchivio::Copia(m_server, ritorno);
    QCOMPARE(QDir(amb.cartella()).entryList(QDir::Files).size(), 2);

    for (const Schema::Tabella& t : Schema::Tabelle()) {
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t.nome);
        Archivio a(file);
        Archivio b(ritorno);
        QSqlQuery qa = a.esegui(sql);
        QSqlQuery qb = b.esegui(sql);
        int righe = 0;
        while (qa.next()) {
            QVERIFY2(qb.next(), qPrintable(t.nome));
            for (int c = 0; c < t.campi.size(); ++c) {
                const QVariant va = qa.value(c);
                const QVariant vb = qb.value(c);
                QVERIFY2(va.isNull() == vb.isNull() && va.typeId() == vb.typeId() && va == vb,
                    qPrintable(QStringLiteral("%1.%2: %3 / %4")
                                   .arg(t.nome, t.campi.at(c).nome, va.toString(), vb.toString())));
            }
            ++righe;
        }
        QVERIFY(!qb.next());
        if (t.nome == QLatin1String("TabellaMovimenti"))
            QVERIFY(righe > 100);
    }
    Archivio db(m_server);
    const qint64 massimo = db.valore(QStringLiteral("SELECT max(Indice) FROM TabellaMovimenti")).toLongLong();
    db.esegui(QStringLiteral("INSERT INTO TabellaMovimenti (Stato) VALUES ('F')"));
    QCOMPARE(db.valore(QStringLiteral("SELECT max(Indice) FROM TabellaMovimenti")).toLongLong(), massimo + 1);

    int numero = 0;
    try {
        TrasferimentoArchivio::Copia(ritorno, m_server);
    } catch (const ErroreArchivio& e) {
        numero = e.numero();
    }
    QCOMPARE(numero, CodiciErrore::Generico);
    QCOMPARE(db.valore(QStringLiteral("SELECT max(Indice) FROM TabellaMovimenti")).toLongLong(), massimo + 1);
}

// A server archive's backup is an ordinary archive file named after the database, holding the
// rows as they were; compaction leaves every row in place; a restore brings the backup's rows
// back after keeping the archive as it was in "copia.mdb".
void TestArchivioServer::backupEOttimizzazione()
{
    AmbienteTest amb(false);
    ArchivioEsempio::Opzioni o;
    o.dipendenti = 3;
    o.mesi = 1;
    QVERIFY(ArchivioEsempio::Crea(m_server, o).ok);
    const qint64 righe
        = Archivio(m_server).valore(QStringLiteral("SELECT count(*) FROM TabellaMovimenti")).toLongLong();
    QString errore;
    QVERIFY2(Backup::CopiaArchivio(m_server, amb.cartella(), &errore), qPrintable(errore));
    const QString copia = Backup::DestinazioneBackup(m_server, amb.cartella());
    QVERIFY(copia.endsWith(
        QLatin1Char('-') + IndirizzoServer::Leggi(m_server)->database + QStringLiteral(".mdb")));
    QCOMPARE(QDir(amb.cartella()).entryList(QDir::Files), QStringList { QFileInfo(copia).fileName() });
    QCOMPARE(AmbienteTest::sqlSu(copia, QStringLiteral("SELECT count(*) FROM TabellaMovimenti")).toLongLong(),
        righe);
    Backup::CompattaArchivio(m_server);
    QCOMPARE(Archivio(m_server).valore(QStringLiteral("SELECT count(*) FROM TabellaMovimenti")).toLongLong(),
        righe);

    // The restore puts the backup's rows back and keeps what was there in "copia.mdb".
    Archivio(m_server).esegui(QStringLiteral("DELETE FROM TabellaMovimenti WHERE Indice % 2 = 0"));
    const QString cartellaCopia = amb.percorso(QStringLiteral("sicurezza"));
    Backup::RipristinaArchivio(m_server, copia, cartellaCopia);
    QCOMPARE(Archivio(m_server).valore(QStringLiteral("SELECT count(*) FROM TabellaMovimenti")).toLongLong(),
        righe);
    QVERIFY(AmbienteTest::sqlSu(QDir(cartellaCopia).filePath(QStringLiteral("copia.mdb")),
                QStringLiteral("SELECT count(*) FROM TabellaMovimenti"))
                .toLongLong()
        < righe);

    // A database that lost its archive gets the backup whole.
    {
        Archivio db(m_server);
        db.esegui(QStringLiteral("DROP SCHEMA public CASCADE"));
        db.esegui(QStringLiteral("CREATE SCHEMA public"));
    }
    Backup::RipristinaArchivio(m_server, copia, cartellaCopia);
    QCOMPARE(Archivio(m_server).valore(QStringLiteral("SELECT count(*) FROM TabellaMovimenti")).toLongLong(),
        righe);
}

// An instance using a server archive holds its presence as a shared lock another copy's
// maintenance cannot pass; its own maintenance takes the lock whole and gives its presence back.
void TestArchivioServer::presenzaSulServer()
{
    CreazioneDB c;
    QVERIFY(c.CreaDB(m_server));
    Archivio altro(m_server);
    const auto esclusivo = [&altro](bool prendi) {
        const bool preso
            = altro.valore(QStringLiteral("SELECT pg_try_advisory_lock(?)"), { Presenza::ChiaveServer })
                  .toBool();
        if (preso && !prendi)
            altro.esegui(QStringLiteral("SELECT pg_advisory_unlock(?)"), { Presenza::ChiaveServer });
        return preso;
    };
    QCOMPARE(Presenza::Inizia(m_server), Presenza::Stato::Ottenuta);
    QCOMPARE(Presenza::ArchivioInUso(), m_server);
    QVERIFY(!esclusivo(false));
    {
        Presenza::Esclusiva propria(m_server);
        QCOMPARE(propria.stato(), Presenza::Stato::Ottenuta);
        QVERIFY(
            !altro.valore(QStringLiteral("SELECT pg_try_advisory_lock_shared(?)"), { Presenza::ChiaveServer })
                 .toBool());
    }
    QCOMPARE(Presenza::ArchivioInUso(), m_server);
    QVERIFY(!esclusivo(false));
    Presenza::Termina();
    QVERIFY(esclusivo(true));
    QCOMPARE(Presenza::Esclusiva(m_server).stato(), Presenza::Stato::Occupata);
    QCOMPARE(Presenza::Inizia(m_server), Presenza::Stato::Occupata);
}

QTEST_GUILESS_MAIN(TestArchivioServer)
#include "tst_archivioserver.moc"
