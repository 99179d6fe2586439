.import 'qrc:/lib/b.js' as B
