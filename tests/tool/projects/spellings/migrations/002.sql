create table b(x);
