select a.*, b.* from tb_patfar a
left join farmaci b on a.cod_far = b.idfarmaco
where cod_pat = :CodPat
